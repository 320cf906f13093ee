// The art kit in one include, for generators. A generator typically:
//
//   1. reads its paths:       auto paths = take(GeneratorPaths::from_args("zu-art-room", {argv + 1, argc - 1u}));
//   2. builds its palette:    PaletteBuilder palette; Range night = take(palette.add_master("night")); ...
//   3. draws each image into a Canvas in ramp indices: shapes (draw.h), fields painted onto ramps with
//      dithering (dither.h), noise (noise.h), height-field light and outlines (shade.h), or RGB renders
//      quantised onto ramps (dither.h); then cleans it (remove_orphans);
//   4. collects them in order:  LibraryBuilder library(palette.palette());
//                               take(library.add("room-bg", canvas, key, gfx2d::ImageStorage::Plain));
//   5. writes the library and, when reviewing, its contact sheet:
//                               take(library.write(paths.pack("room.zil")));
//                               if (paths.reviewing()) take(library.write_contact_sheet(paths.review("room.png")));
//
// Every random choice comes from Rng or the noise classes with a fixed seed,
// so the same source gives the same bytes on every build.
#pragma once

#include "tools/artkit/check.h"      // take, fail
#include "tools/artkit/dither.h"     // paint_ramp, quantise, Dither
#include "tools/artkit/draw.h"       // shapes, gradients, paste, crop
#include "tools/artkit/font.h"       // FontDesigner
#include "tools/artkit/generator.h"  // GeneratorPaths
#include "tools/artkit/grid.h"       // Canvas, RgbCanvas, Field, Mask
#include "tools/artkit/library.h"    // LibraryBuilder, write_palette
#include "tools/artkit/noise.h"      // ValueNoise, SimplexNoise, fractal
#include "tools/artkit/palette.h"    // PaletteBuilder, ramps, Range
#include "tools/artkit/png.h"        // render, write_png, contact_sheet
#include "tools/artkit/random.h"     // Rng
#include "tools/artkit/relief.h"     // Relief: figures from rounded solids
#include "tools/artkit/shade.h"      // outline, lambert, remove_orphans
