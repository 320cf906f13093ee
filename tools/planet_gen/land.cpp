// The land outlines and the queries on them (see land.h).
//
// Corners are (longitude, latitude) in whole degrees, written from general
// knowledge of the map at the scale of a globe 110 pixels across: bays and
// capes a few degrees wide survive, smaller ones are smoothed away. Where a
// piece ends inland it runs a few degrees into its neighbour, so the seam is
// covered and draws no coast. East of 180 degrees (the tip of Siberia) a
// piece simply carries longitudes above 180.
#include "land.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

namespace planet_gen {

namespace {

// Whole degrees as ints; inside_corners and as_points turn them into doubles before any
// arithmetic, so no division here is done in integers.
struct Corner {
    int lon;
    int lat;
};

// One outline of land. is_land takes the union of the insides of all pieces, and coast_rings
// resamples each piece's corners into a ring of its own.
struct Piece {
    const char* name;
    // The last corner is joined back to the first by both inside_corners and resample, so no piece
    // repeats its first corner at its end.
    std::span<const Corner> corners;
};

// --- The Americas -----------------------------------------------------------

constexpr Corner kCanada[] = {
    {-143, 70}, {-135, 69}, {-128, 70}, {-120, 69}, {-114, 68}, {-108, 68}, {-100, 68}, {-95, 68},
    {-88, 67},  {-90, 64},  {-94, 60},  {-92, 57},  {-87, 56},  {-82, 55},  {-80, 51},  {-79, 55},
    {-77, 59},  {-78, 62},  {-73, 62},  {-70, 59},  {-65, 60},  {-62, 57},  {-58, 54},  {-56, 52},
    {-60, 50},  {-66, 50},  {-65, 48},  {-61, 46},  {-65, 44},  {-70, 44},  {-80, 45},  {-100, 47},
    {-123, 47}, {-124, 48}, {-128, 51}, {-132, 55}, {-135, 58}, {-139, 60}, {-143, 61},
};

// Its inland edge runs at latitudes 47 to 50, north of Canada's southern edge at 45 to 47, so the
// band between them is covered twice and the seam has land on both sides.
constexpr Corner kUnitedStates[] = {
    {-67, 45},  {-70, 43},  {-70, 42},  {-74, 40},  {-76, 38},  {-76, 35},  {-78, 34},  {-81, 31},
    {-80, 27},  {-80, 25},  {-82, 26},  {-83, 29},  {-85, 30},  {-89, 30},  {-90, 29},  {-94, 30},
    {-97, 28},  {-97, 26},  {-104, 29}, {-106, 31}, {-111, 31}, {-115, 32}, {-117, 33}, {-121, 35},
    {-123, 38}, {-124, 41}, {-124, 46}, {-124, 49}, {-110, 50}, {-95, 50},  {-80, 48},  {-70, 47},
};

// Starts on the United States corner at (-97, 26), and its last corners reach north of that
// piece's southern edge: at longitude -106 the United States edge is at latitude 31 while Mexico
// reaches 33.
constexpr Corner kMexico[] = {
    {-97, 26},  {-98, 22},  {-97, 20},  {-95, 18},  {-92, 18},  {-91, 19},  {-90, 21},  {-87, 21},
    {-88, 18},  {-88, 16},  {-84, 16},  {-83, 14},  {-84, 11},  {-82, 9},   {-79, 9},   {-77, 8},
    {-76, 7},   {-80, 7},   {-83, 8},   {-86, 11},  {-88, 13},  {-92, 15},  {-95, 16},  {-100, 17},
    {-105, 20}, {-106, 23}, {-109, 26}, {-112, 29}, {-114, 31}, {-113, 28}, {-110, 24}, {-110, 23},
    {-114, 27}, {-116, 30}, {-117, 32}, {-115, 34}, {-106, 33}, {-99, 30},
};

// The eastern edge at longitude -140 lies 3 degrees east of Canada's western edge at -143, so the
// two overlap along the border.
constexpr Corner kAlaska[] = {
    {-140, 60}, {-140, 70}, {-145, 70}, {-152, 71}, {-157, 71}, {-162, 70}, {-166, 69},
    {-163, 67}, {-166, 66}, {-168, 65}, {-161, 64}, {-165, 62}, {-162, 59}, {-158, 58},
    {-163, 55}, {-157, 57}, {-153, 59}, {-151, 61}, {-147, 61}, {-144, 60},
};

constexpr Corner kGreenland[] = {
    {-73, 78}, {-66, 81}, {-55, 82}, {-40, 83}, {-25, 83}, {-18, 81}, {-20, 77},
    {-22, 72}, {-25, 69}, {-32, 68}, {-40, 65}, {-43, 60}, {-48, 61}, {-51, 64},
    {-54, 67}, {-53, 70}, {-56, 73}, {-63, 76}, {-69, 77},
};

constexpr Corner kBaffin[] = {
    {-80, 73}, {-73, 72}, {-68, 70}, {-63, 67}, {-62, 66}, {-65, 63}, {-71, 62},
    {-74, 64}, {-78, 64}, {-74, 66}, {-79, 68}, {-82, 69}, {-86, 70}, {-90, 71}, {-85, 73},
};

constexpr Corner kEllesmere[] = {
    {-96, 76}, {-90, 75}, {-80, 74}, {-80, 76}, {-78, 78}, {-73, 79},
    {-65, 81}, {-62, 82}, {-70, 83}, {-80, 83}, {-90, 81}, {-93, 79},
};

constexpr Corner kVictoria[] = {
    {-118, 70}, {-114, 69}, {-107, 69}, {-101, 69}, {-101, 71},
    {-104, 73}, {-110, 73}, {-114, 73}, {-118, 73}, {-119, 71},
};

constexpr Corner kNewfoundland[] = {
    {-59, 48}, {-57, 47}, {-55, 47}, {-53, 47}, {-53, 49}, {-55, 50}, {-56, 52}, {-57, 51}, {-58, 50}, {-59, 49},
};

constexpr Corner kCuba[] = {
    {-85, 22}, {-83, 23}, {-80, 23}, {-77, 22}, {-74, 20}, {-77, 20}, {-78, 21}, {-80, 22}, {-82, 22}, {-84, 21},
};

constexpr Corner kSouthAmerica[] = {
    {-76, 9},   {-72, 12},  {-68, 11},  {-64, 10},  {-60, 8},   {-57, 6},   {-52, 5},   {-50, 0},
    {-48, -1},  {-44, -2},  {-40, -3},  {-35, -5},  {-35, -9},  {-39, -14}, {-41, -22}, {-44, -23},
    {-48, -26}, {-53, -34}, {-58, -35}, {-57, -38}, {-62, -39}, {-65, -42}, {-65, -47}, {-68, -50},
    {-69, -53}, {-68, -55}, {-72, -54}, {-75, -50}, {-74, -44}, {-73, -37}, {-71, -30}, {-70, -18},
    {-76, -14}, {-81, -6},  {-80, -2},  {-80, 1},   {-77, 4},   {-78, 7},
};

// --- Europe -------------------------------------------------------------------

constexpr Corner kEurope[] = {
    {-9, 43}, {-9, 37}, {-6, 36}, {-2, 37}, {0, 39},  {3, 42},  {6, 43},  {9, 44},
    {12, 45}, {14, 45}, {19, 42}, {20, 40}, {22, 37}, {23, 40}, {26, 41}, {29, 41},
    {28, 43}, {30, 46}, {33, 46}, {36, 45}, {38, 47}, {40, 47}, {41, 42}, {45, 42},
    {50, 44}, {58, 46}, {60, 50}, {60, 69}, {44, 68}, {34, 66}, {28, 60}, {22, 58},
    {21, 55}, {14, 54}, {10, 54}, {8, 57},  {5, 53},  {2, 46},  {-2, 43},
};

// The Atlantic coast of France and the Low Countries, over Europe's inland edge.
constexpr Corner kFrance[] = {
    {6, 54}, {5, 53}, {2, 51}, {0, 50}, {-2, 49}, {-5, 48}, {-2, 47}, {-1, 46}, {-1, 44}, {-2, 43}, {3, 44}, {8, 49},
};

constexpr Corner kScandinavia[] = {
    {5, 58},  {5, 62},  {10, 64}, {14, 68}, {18, 70}, {24, 71}, {30, 70}, {32, 68},
    {30, 63}, {28, 60}, {23, 60}, {21, 62}, {25, 65}, {22, 66}, {17, 63}, {18, 60},
    {16, 57}, {13, 55}, {11, 58}, {8, 58},
};

constexpr Corner kItaly[] = {
    {8, 44},  {10, 44}, {11, 42}, {13, 41}, {15, 40}, {16, 38}, {17, 39}, {17, 40},
    {18, 40}, {16, 41}, {14, 42}, {13, 44}, {12, 45}, {13, 46}, {7, 46},
};

constexpr Corner kBritain[] = {
    {-5, 50}, {1, 51},  {2, 53},  {0, 54},  {-2, 56}, {-2, 58}, {-3, 59},
    {-5, 59}, {-6, 58}, {-6, 56}, {-5, 55}, {-3, 54}, {-4, 53}, {-5, 52}, {-4, 51},
};

constexpr Corner kIreland[] = {
    {-6, 52}, {-6, 54}, {-6, 55}, {-7, 55}, {-8, 55}, {-10, 54}, {-10, 53}, {-10, 52}, {-9, 51}, {-8, 52},
};

constexpr Corner kIceland[] = {
    {-22, 64}, {-22, 66}, {-18, 66}, {-15, 66}, {-14, 65}, {-14, 64}, {-17, 63}, {-19, 63}, {-21, 63}, {-23, 64},
};

constexpr Corner kNovayaZemlya[] = {
    {52, 71}, {55, 73}, {57, 75}, {62, 76}, {68, 77}, {64, 75}, {60, 73}, {57, 71}, {55, 70}, {53, 70},
};

// --- Asia -----------------------------------------------------------------------

constexpr Corner kSiberia[] = {
    {60, 69},  {66, 70},  {70, 73},  {80, 73},  {87, 75},  {98, 76},  {104, 78}, {113, 74},
    {120, 73}, {130, 71}, {140, 72}, {150, 71}, {160, 70}, {170, 70}, {178, 69}, {183, 68},
    {190, 66}, {186, 65}, {181, 65}, {178, 62}, {170, 60}, {163, 59}, {162, 56}, {160, 53},
    {157, 51}, {156, 54}, {156, 57}, {160, 61}, {155, 59}, {143, 59}, {138, 55}, {141, 53},
    {140, 48}, {135, 43}, {131, 43}, {128, 45}, {100, 47}, {75, 45},  {56, 47},  {56, 66},
};

constexpr Corner kMiddleEast[] = {
    {26, 41}, {26, 38}, {28, 37}, {30, 36}, {36, 37}, {36, 35}, {35, 33}, {34, 31},
    {35, 30}, {40, 29}, {46, 29}, {48, 30}, {50, 29}, {51, 28}, {54, 27}, {56, 27},
    {57, 25}, {62, 25}, {67, 25}, {70, 28}, {74, 33}, {76, 40}, {75, 48}, {55, 48},
    {47, 46}, {42, 43}, {41, 41}, {36, 42}, {31, 41}, {29, 41},
};

constexpr Corner kArabia[] = {
    {35, 29}, {35, 28}, {39, 22}, {43, 17}, {43, 13}, {45, 13}, {49, 14}, {52, 16},
    {55, 17}, {57, 19}, {59, 22}, {57, 24}, {56, 26}, {54, 24}, {52, 24}, {51, 26},
    {48, 30}, {44, 32}, {38, 32}, {35, 31},
};

constexpr Corner kIndia[] = {
    {67, 25}, {68, 23}, {70, 23}, {69, 22}, {72, 21}, {73, 19}, {73, 16}, {75, 12}, {76, 9},
    {77, 8},  {78, 9},  {80, 10}, {80, 13}, {80, 15}, {82, 17}, {85, 20}, {87, 22}, {89, 22},
    {91, 22}, {92, 26}, {88, 28}, {80, 30}, {75, 33}, {70, 30}, {66, 27},
};

constexpr Corner kEastAsia[] = {
    {131, 43}, {130, 42}, {128, 40}, {125, 40}, {122, 40}, {121, 39}, {118, 39}, {119, 37},
    {122, 37}, {120, 35}, {121, 32}, {122, 30}, {120, 27}, {117, 24}, {113, 22}, {110, 21},
    {108, 22}, {106, 20}, {106, 18}, {109, 15}, {109, 12}, {107, 10}, {105, 9},  {103, 11},
    {100, 13}, {100, 10}, {101, 7},  {103, 5},  {104, 2},  {103, 1},  {101, 3},  {98, 8},
    {98, 15},  {94, 16},  {94, 19},  {90, 22},  {88, 26},  {78, 29},  {72, 36},  {74, 45},
};

// The inland edge of East Asia, continued: the corners past 40 go into a
// second piece over the steppe, so both stay within the corner budget.
constexpr Corner kMongolia[] = {
    {74, 45}, {80, 47}, {100, 48}, {128, 48}, {131, 43}, {120, 40}, {100, 40}, {85, 40}, {78, 38}, {74, 40},
};

constexpr Corner kKorea[] = {
    {125, 40}, {125, 38}, {126, 37}, {126, 35}, {127, 34}, {129, 35}, {129, 37}, {128, 39}, {129, 41}, {128, 42},
};

constexpr Corner kJapan[] = {
    {130, 31}, {131, 33}, {133, 34}, {135, 34}, {136, 34}, {139, 35}, {141, 36},
    {141, 38}, {142, 40}, {141, 42}, {143, 42}, {145, 43}, {145, 44}, {142, 45},
    {141, 43}, {140, 41}, {140, 39}, {137, 37}, {135, 36}, {133, 35}, {130, 34},
};

// Corners a degree apart make an outline only about 11.6 degrees round; at a step of 3, resample
// gives lround(3.87) = 4 ring points.
constexpr Corner kSriLanka[] = {
    {80, 10}, {81, 9}, {82, 8}, {82, 7}, {81, 6}, {80, 6}, {80, 7}, {80, 8}, {80, 9}, {79, 9},
};

constexpr Corner kSumatra[] = {
    {95, 5}, {98, 4}, {100, 2}, {104, -1}, {106, -3}, {106, -6}, {104, -5}, {102, -4}, {100, -1}, {97, 2},
};

constexpr Corner kJava[] = {
    {105, -6}, {106, -6}, {108, -6}, {111, -6}, {113, -7}, {114, -7}, {114, -8}, {111, -8}, {108, -8}, {106, -7},
};

constexpr Corner kBorneo[] = {
    {109, 2}, {111, 2}, {114, 4}, {116, 7}, {119, 5}, {118, 1}, {117, -1}, {116, -4}, {114, -3}, {111, -3}, {110, -2},
    {109, 0},
};

constexpr Corner kNewGuinea[] = {
    {131, -1}, {134, -1}, {138, -2}, {141, -3}, {145, -4}, {146, -6}, {148, -8}, {150, -10},
    {147, -10}, {144, -8}, {142, -9}, {139, -8}, {138, -6}, {135, -4}, {132, -3},
};

// --- Africa and Oceania -----------------------------------------------------------

constexpr Corner kAfrica[] = {
    {-6, 36}, {-2, 35},  {3, 37},   {10, 37},  {11, 33},  {15, 32},  {20, 31},  {22, 33},
    {25, 32}, {30, 31},  {34, 31},  {34, 28},  {35, 24},  {37, 19},  {39, 16},  {43, 12},
    {51, 12}, {51, 10},  {48, 5},   {42, -1},  {40, -5},  {39, -8},  {40, -15}, {35, -20},
    {33, -26}, {32, -29}, {28, -33}, {25, -34}, {20, -35}, {18, -31}, {15, -27}, {12, -18},
    {12, -6}, {9, -1},   {9, 3},    {6, 4},    {2, 6},    {-8, 4},   {-12, 7},  {-17, 15},
};

// The bulge of West Africa, which the piece above cuts short.
constexpr Corner kWestAfrica[] = {
    {-17, 15}, {-16, 19}, {-17, 21}, {-13, 27}, {-10, 30}, {-9, 33}, {-6, 36}, {0, 30}, {-5, 20}, {-10, 12},
};

constexpr Corner kMadagascar[] = {
    {49, -12}, {50, -16}, {49, -20}, {47, -25}, {45, -25}, {44, -22}, {44, -19}, {46, -16}, {48, -14}, {48, -13},
};

constexpr Corner kAustralia[] = {
    {114, -22}, {114, -26}, {115, -31}, {115, -34}, {118, -35}, {123, -34}, {126, -32}, {131, -31},
    {135, -35}, {138, -35}, {140, -38}, {144, -38}, {147, -38}, {150, -37}, {151, -34}, {153, -31},
    {153, -26}, {151, -23}, {149, -20}, {146, -18}, {145, -15}, {143, -11}, {142, -11}, {141, -15},
    {140, -17}, {137, -16}, {136, -12}, {133, -11}, {130, -12}, {129, -15}, {126, -14}, {123, -17},
    {122, -18}, {119, -20},
};

constexpr Corner kTasmania[] = {
    {145, -41}, {146, -41}, {148, -41}, {148, -42}, {148, -43}, {147, -44}, {146, -44}, {145, -43}, {145, -42},
    {144, -41},
};

constexpr Corner kNorthIsland[] = {
    {173, -35}, {174, -37}, {176, -38}, {178, -38}, {178, -39}, {177, -40}, {175, -42}, {175, -41}, {174, -39},
    {173, -36},
};

constexpr Corner kSouthIsland[] = {
    {172, -41}, {174, -41}, {174, -42}, {173, -43}, {171, -44}, {170, -46}, {169, -47}, {167, -46}, {167, -45},
    {170, -43},
};

// The Antarctic Peninsula reaches north of the polar cap below.
constexpr Corner kAntarcticPeninsula[] = {
    {-75, -72}, {-68, -68}, {-65, -65}, {-60, -63}, {-56, -63}, {-58, -65}, {-62, -67}, {-62, -70}, {-63, -74},
    {-70, -76},
};

// The order does not change is_land, which accepts a point inside any piece. It does set the order
// in which coast_rings returns the rings.
constexpr Piece kPieces[] = {
    {"canada", kCanada},
    {"united states", kUnitedStates},
    {"mexico", kMexico},
    {"alaska", kAlaska},
    {"greenland", kGreenland},
    {"baffin", kBaffin},
    {"ellesmere", kEllesmere},
    {"victoria", kVictoria},
    {"newfoundland", kNewfoundland},
    {"cuba", kCuba},
    {"south america", kSouthAmerica},
    {"europe", kEurope},
    {"france", kFrance},
    {"scandinavia", kScandinavia},
    {"italy", kItaly},
    {"britain", kBritain},
    {"ireland", kIreland},
    {"iceland", kIceland},
    {"novaya zemlya", kNovayaZemlya},
    {"siberia", kSiberia},
    {"middle east", kMiddleEast},
    {"arabia", kArabia},
    {"india", kIndia},
    {"east asia", kEastAsia},
    {"mongolia", kMongolia},
    {"korea", kKorea},
    {"japan", kJapan},
    {"sri lanka", kSriLanka},
    {"sumatra", kSumatra},
    {"java", kJava},
    {"borneo", kBorneo},
    {"new guinea", kNewGuinea},
    {"africa", kAfrica},
    {"west africa", kWestAfrica},
    {"madagascar", kMadagascar},
    {"australia", kAustralia},
    {"tasmania", kTasmania},
    {"north island", kNorthIsland},
    {"south island", kSouthIsland},
    {"antarctic peninsula", kAntarcticPeninsula},
};

// A lake. is_land tests it before the cap and the pieces, so its inside is sea even where Europe
// or the Middle East covers it.
constexpr Corner kCaspian[] = {
    {47, 45}, {49, 47}, {52, 47}, {53, 45}, {51, 44}, {53, 41}, {54, 38},
    {53, 37}, {50, 37}, {49, 38}, {49, 40}, {50, 41}, {48, 43}, {47, 44},
};

// Antarctica's coast as the latitude it reaches at each longitude, west to
// east; land lies south of it. The Weddell and Ross seas bite deep.
constexpr Corner kAntarcticCoast[] = {
    {-180, -78}, {-165, -78}, {-150, -76}, {-135, -74}, {-120, -74}, {-100, -73}, {-85, -73}, {-75, -73},
    {-60, -75},  {-50, -78},  {-40, -78},  {-30, -76},  {-20, -73},  {-10, -71},  {0, -70},    {15, -70},
    {30, -69},   {45, -68},   {55, -67},   {70, -68},   {80, -67},   {95, -66},   {110, -66},  {120, -67},
    {135, -66},  {150, -68},  {160, -70},  {170, -72},  {180, -78},
};

// Used both to fold longitudes into [-180, 180) and to try a point a turn further east.
constexpr double kFullTurn = 360;

// Even-odd rule in the plane of longitude and latitude.
bool inside_corners(std::span<const Corner> corners, double lon, double lat) {
    // Flips once for each edge the eastward ray from the point crosses. An odd count means inside.
    bool in = false;
    // j starts at the last corner, so the first edge tested is the closing one from the last
    // corner to the first. For an empty span the body never runs and the result is false.
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const double xi = corners[i].lon, yi = corners[i].lat;
        const double xj = corners[j].lon, yj = corners[j].lat;
        // An edge counts only if its ends lie on opposite sides of lat. This skips flat edges, so
        // yj - yi is never zero here. Example for Cuba's edge from (-80, 23) to (-77, 22) at lat
        // 22.5: the crossing is at (-3)(0.5)/(1) - 77 = -78.5, so a point west of -78.5 flips.
        if ((yi > lat) != (yj > lat) && lon < (xj - xi) * (lat - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// A piece may carry longitudes past 180, so the point is tried a turn on too.
bool inside_piece(std::span<const Corner> corners, LonLat p) {
    // Siberia's corners run to longitude 190. A point folded to -172 misses on the first try, then
    // is tested again at 188.
    return inside_corners(corners, p.lon, p.lat) || inside_corners(corners, p.lon + kFullTurn, p.lat);
}

// The coast latitude at lon, read off the straight stretch between neighbouring corners. Example:
// lon -157.5 lies between (-165, -78) and (-150, -76), so t = 0.5 and the coast is at -77.
double antarctic_coast(double lon) {
    const std::span<const Corner> coast = kAntarcticCoast;
    for (std::size_t i = 0; i + 1 < coast.size(); ++i) {
        // is_land folds lon into [-180, 180) first, and the table ends at 180, so some stretch is
        // always found before the loop runs out.
        if (lon <= coast[i + 1].lon) {
            const double t = (lon - coast[i].lon) / double(coast[i + 1].lon - coast[i].lon);
            return coast[i].lat + t * double(coast[i + 1].lat - coast[i].lat);
        }
    }
    // Reached only when lon is above 180, which the folding in is_land rules out.
    return coast.back().lat;
}

// South of the coast line is land. At longitude 0 the coast is at -70, so latitude -71 is
// Antarctica.
bool in_antarctica(LonLat p) { return p.lat < antarctic_coast(p.lon); }

// Straight in degrees with no wrap at 180. Points along Siberia's ring keep longitudes above 180,
// and is_land folds them.
LonLat lerp(LonLat a, LonLat b, double t) { return {a.lon + (b.lon - a.lon) * t, a.lat + (b.lat - a.lat) * t}; }

constexpr double kDegreesToRadians = M_PI / 180.0;
// How far to either side of a stretch the land is sampled: well under the
// narrowest sea or peninsula the outlines draw.
constexpr double kSideProbe = 0.4;

// Degrees along the ground from a to b, treating the short stretch as flat.
double ground_length(LonLat a, LonLat b) {
    // A degree of longitude shrinks with the cosine of the middle latitude. From (0, 60) to (2,
    // 60) the squeeze is 0.5, so the length is 1 degree of ground.
    const double squeeze = std::cos((a.lat + b.lat) * 0.5 * kDegreesToRadians);
    return std::hypot((b.lon - a.lon) * squeeze, b.lat - a.lat);
}

// Land on one side of the stretch from a to b and sea on the other. Seams
// between overlapping pieces have land on both sides.
bool is_coast(LonLat a, LonLat b) {
    // Same flat measure as ground_length, kept in east and north parts so the normal can be built
    // from them.
    const double squeeze = std::cos((a.lat + b.lat) * 0.5 * kDegreesToRadians);
    const double east = (b.lon - a.lon) * squeeze;
    const double north = b.lat - a.lat;
    const double length = std::hypot(east, north);
    // A stretch between two equal points has no direction and is never coast. This also keeps the
    // divisions below off zero.
    if (length == 0) return false;
    // The unit normal, turned back into degrees of longitude and latitude.
    const double normal_lon = -north / length / squeeze * kSideProbe;
    // The normal is the stretch turned a quarter left, (-north, east), scaled to kSideProbe.
    // Dividing by the squeeze turns ground back into longitude. For a stretch running due north at
    // latitude 60, the probes sit 0.8 degrees of longitude west and east of the middle.
    const double normal_lat = east / length * kSideProbe;
    const LonLat middle = lerp(a, b, 0.5);
    // Land on exactly one side makes coast. Land on both sides (a seam) or on neither gives false.
    return is_land({middle.lon + normal_lon, middle.lat + normal_lat}) !=
           is_land({middle.lon - normal_lon, middle.lat - normal_lat});
}

// A closed outline resampled into evenly spaced points about `step`
// degrees apart along the ground.
CoastRing resample(std::span<const LonLat> outline, double step) {
    // One more entry than corners. The last entry is the full perimeter, including the closing
    // stretch back to the first corner.
    std::vector<double> at{0};  // distance along the outline to each corner
    for (std::size_t i = 0; i < outline.size(); ++i) {
        at.push_back(at.back() + ground_length(outline[i], outline[(i + 1) % outline.size()]));
    }
    // The spacing is the perimeter divided by count, so it lands near step rather than exactly on
    // it. A perimeter of 31.4 gives 10 points 3.14 apart. Tiny outlines still get 3 points.
    const int count = std::max(3, int(std::lround(at.back() / step)));
    CoastRing ring;
    std::size_t corner = 0;
    for (int k = 0; k < count; ++k) {
        // s runs from 0 up to just under the perimeter, so no point repeats the first.
        const double s = at.back() * k / count;
        while (corner + 1 < outline.size() && at[corner + 1] <= s) ++corner;
        // After the advance, corner is the last corner whose distance is at most s. at has one
        // entry more than outline, so corner + 1 is always a valid index.
        const double part = at[corner + 1] - at[corner];
        // A repeated corner makes a stretch of length 0. t = 0 then avoids dividing by it.
        const double t = part > 0 ? (s - at[corner]) / part : 0;
        // The modulo lets the last corner interpolate toward the first along the closing stretch.
        ring.points.push_back(lerp(outline[corner], outline[(corner + 1) % outline.size()], t));
    }
    // Built only after all points exist, because flag k needs point k + 1, and the last flag wraps
    // to point 0.
    for (int k = 0; k < count; ++k) ring.coast.push_back(is_coast(ring.points[k], ring.points[(k + 1) % count]));
    return ring;
}

// Doubles let resample and lerp place points between the whole-degree corners.
std::vector<LonLat> as_points(std::span<const Corner> corners) {
    std::vector<LonLat> out;
    for (const Corner& c : corners) out.push_back({double(c.lon), double(c.lat)});
    return out;
}

}  // namespace

// The order matters: fold the longitude, then the lake vetoes, then the cap, then any piece.
bool is_land(LonLat p) {
    // One fold each way. A longitude within a turn of the range, such as 190 from Siberia or a
    // probe beside it, lands in [-180, 180).
    if (p.lon >= kFullTurn / 2) p.lon -= kFullTurn;
    if (p.lon < -kFullTurn / 2) p.lon += kFullTurn;
    if (inside_piece(kCaspian, p)) return false;
    if (in_antarctica(p)) return true;
    // Any one piece is enough, so overlaps add nothing and a seam point is land.
    return std::ranges::any_of(kPieces, [&](const Piece& piece) { return inside_piece(piece.corners, p); });
}

// Rings come in kPieces order, then the Caspian, then the Antarctic cap.
std::vector<CoastRing> coast_rings(double step) {
    std::vector<CoastRing> rings;
    for (const Piece& piece : kPieces) rings.push_back(resample(as_points(piece.corners), step));
    // The lake's stretches go through the same land test as every other ring, so only those with
    // land outside the lake count as coast.
    rings.push_back(resample(as_points(kCaspian), step));
    // The cap's ring runs once round the pole; its last corner is its first.
    std::vector<LonLat> cap = as_points(kAntarcticCoast);
    cap.pop_back();
    rings.push_back(resample(cap, step));
    return rings;
}

}  // namespace planet_gen
