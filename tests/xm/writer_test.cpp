// The XM writer against libopenmpt as the reader: clean loads, pattern
// data and loop points that survive the round trip, and the model errors
// the writer refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "openmpt_fixture.h"
#include "tools/xm/writer.h"

namespace {

// Shared by every model the tests build, including the pattern swapped in by the channel-mismatch
// case, which uses one more than this.
constexpr int channels = 4;
constexpr int rows = 16;
constexpr int render_rate = 48000;

// With the default arguments the sample has no loop; loop_start and loop_length are passed through
// as frame counts and left unchecked, so callers can build both valid and broken loops. The
// amplitude of 12000 keeps the tone well inside the 16-bit range.
xm::Sample tone_sample(std::size_t frames, xm::LoopType loop = xm::LoopType::None, std::uint32_t loop_start = 0,
                       std::uint32_t loop_length = 0) {
    xm::Sample s;
    s.name = "tone";
    s.data.resize(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s.data[i] = static_cast<std::int16_t>(12000.0 * std::sin(static_cast<double>(i) * 0.0628318));  // 100 frames
    s.loop = loop;
    s.loop_start = loop_start;
    s.loop_length = loop_length;
    return s;
}

// Puts exactly one sample in the instrument, so a note on it always maps to sample 0 unless the
// test edits note_samples.
xm::Instrument instrument(std::string name, xm::Sample sample) {
    xm::Instrument ins;
    ins.name = std::move(name);
    ins.samples.push_back(std::move(sample));
    return ins;
}

// Two instruments, one pattern, one order.
xm::Module small_module() {
    xm::Module m;
    m.name = "test";
    m.channels = channels;
    m.tempo = 125;
    m.instruments.push_back(instrument("one", tone_sample(1000)));
    // This loop covers frames 200 to 1199 of 2000. The refusal cases rely on these numbers: a
    // length of 1801 would end at frame 2001, one past the data, while 1800 would end exactly at
    // the sample's end.
    m.instruments.push_back(instrument("two", tone_sample(2000, xm::LoopType::Forward, 200, 1000)));
    m.patterns.emplace_back(rows, channels);
    // The single order plays pattern 0. An order of 1, or a restart of 1, points past what exists,
    // which is how the refusal cases provoke those errors.
    m.orders = {0};
    return m;
}

// On a write failure the expectation is recorded and an empty byte vector is returned, so the
// caller's load of nothing fails its module check instead of crashing. error() is only read when
// ok() is false.
std::vector<std::uint8_t> write_ok(const xm::Module& m) {
    auto bytes = xm::write(m);
    EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error());
    return bytes.ok() ? bytes.value() : std::vector<std::uint8_t>{};
}

TEST(XmWriter, LoadsInLibopenmptWithoutWarnings) {
    xm::Module m = small_module();
    // The cell fields are note, instrument, volume, effect and parameter; instrument numbers start
    // at 1, so this plays "one".
    m.patterns[0].at(0, 0) = {xm::note(4, 0), 1, xm::volume(40), 0, 0};
    m.instruments[1].volume_envelope.enabled = true;
    m.instruments[1].volume_envelope.points = {{0, 0}, {10, 64}, {40, 32}, {60, 0}};
    // The sustain value is an index into the points, here the third point {40, 32}.
    m.instruments[1].volume_envelope.sustain = 2;
    m.instruments[1].panning_envelope.enabled = true;
    m.instruments[1].panning_envelope.points = {{0, 16}, {20, 48}};
    // The panning envelope loops between its first and second points, the only two it has.
    m.instruments[1].panning_envelope.loop = std::pair<std::uint8_t, std::uint8_t>{0, 1};
    std::vector<std::string> log;
    const auto loaded = xm_test::load(write_ok(m), log);
    ASSERT_NE(loaded.module, nullptr) << loaded.error;
    // The streamed message is only built when the expectation fails, so front() is never called on
    // an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
    openmpt_module* mod = loaded.module.get();
    EXPECT_EQ(openmpt_module_get_num_channels(mod), channels);
    EXPECT_EQ(openmpt_module_get_num_orders(mod), 1);
    EXPECT_EQ(openmpt_module_get_num_instruments(mod), 2);
    EXPECT_EQ(openmpt_module_get_pattern_num_rows(mod, 0), rows);
    const char* type = openmpt_module_get_metadata(mod, "type");
    EXPECT_STREQ(type, "xm");
    openmpt_free_string(type);
}

TEST(XmWriter, PatternCellsRoundTrip) {
    struct Case {
        int row;
        int channel;
        xm::Cell cell;
        const char* note;       // as libopenmpt names it: one octave above FastTracker II
        const char* effect;     // effect letter, "." when none
        int param;
    };
    // Each case writes a different row, so no case overwrites another before the round trip.
    const Case cases[] = {
        {0, 0, {xm::note(4, 0), 1, xm::volume(64), 0, 0}, "C-5", ".", 0},           // note, instrument, volume
        {1, 1, {xm::note(0, 0), 2, 0, 0, 0}, "C-1", ".", 0},                        // lowest note
        {2, 2, {xm::note(7, 11), 1, 0, 0, 0}, "B-8", ".", 0},                       // highest note
        {3, 3, {xm::note_off, 0, 0, 0, 0}, "===", ".", 0},                          // key off
        {4, 0, {0, 0, 0, static_cast<std::uint8_t>(xm::Effect::SetSpeedTempo), 0x6C}, "...", "F", 0x6C},
        {5, 1, {0, 0, 0, static_cast<std::uint8_t>(xm::Effect::VolumeSlide), 0x0F}, "...", "A", 0x0F},
        {6, 2, {xm::note(5, 9), 2, xm::volume(10), static_cast<std::uint8_t>(xm::Effect::Vibrato), 0x44}, "A-6",
         "4", 0x44},                                                                // every field: stored unpacked
        {7, 3, {0, 0, 0, static_cast<std::uint8_t>(xm::Effect::SetGlobalVolume), 0x20}, "...", "G", 0x20},
        {8, 0, {0, 0, 0, static_cast<std::uint8_t>(xm::Effect::Retrigger), 0x03}, "...", "R", 0x03},
    };
    xm::Module m = small_module();
    // Cells not named here keep the pattern's empty default, which the final check on row 15
    // relies on.
    for (const Case& c : cases) m.patterns[0].at(c.row, c.channel) = c.cell;
    std::vector<std::string> log;
    const auto loaded = xm_test::load(write_ok(m), log);
    ASSERT_NE(loaded.module, nullptr) << loaded.error;
    openmpt_module* mod = loaded.module.get();
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        EXPECT_EQ(xm_test::command_text(mod, 0, c.row, c.channel, OPENMPT_MODULE_COMMAND_NOTE), c.note);
        EXPECT_EQ(openmpt_module_get_pattern_row_channel_command(mod, 0, c.row, c.channel,
                                                                 OPENMPT_MODULE_COMMAND_INSTRUMENT),
                  c.cell.instrument);
        EXPECT_EQ(xm_test::command_text(mod, 0, c.row, c.channel, OPENMPT_MODULE_COMMAND_EFFECT), c.effect);
        EXPECT_EQ(openmpt_module_get_pattern_row_channel_command(mod, 0, c.row, c.channel,
                                                                 OPENMPT_MODULE_COMMAND_PARAMETER),
                  c.param);
        // A volume of 0 means the volume column is empty, so it is skipped. Otherwise libopenmpt
        // reports the value relative to xm::volume(0); for example, xm::volume(64) must come back
        // as 64.
        if (c.cell.volume != 0) {
            EXPECT_EQ(openmpt_module_get_pattern_row_channel_command(mod, 0, c.row, c.channel,
                                                                     OPENMPT_MODULE_COMMAND_VOLUME),
                      c.cell.volume - xm::volume(0));
        }
    }
    // Untouched cells stay empty after packing.
    EXPECT_EQ(xm_test::command_text(mod, 0, 15, 3, OPENMPT_MODULE_COMMAND_NOTE), "...");
}

// The loudest sample of the stereo output between two times.
float peak_between(openmpt_module* mod, double from, double to) {
    // Holds 1024 interleaved stereo frames, so it needs two floats per frame.
    std::vector<float> buffer(2 * 1024);
    double t = 0.0;
    float peak = 0.0f;
    // Time is counted in whole blocks of up to 1024 frames, about 21 ms at 48000 Hz. A block that
    // starts before from is skipped entirely, and the last block read may run past to.
    while (t < to) {
        const std::size_t got = openmpt_module_read_interleaved_float_stereo(mod, render_rate, 1024, buffer.data());
        // A read of zero frames means the module has ended, so the peak covers only what was
        // played.
        if (got == 0) break;
        if (t >= from) {
            for (std::size_t i = 0; i < 2 * got; ++i) peak = std::max(peak, std::fabs(buffer[i]));
        }
        t += static_cast<double>(got) / render_rate;
    }
    return peak;
}

// Libopenmpt exposes no loop points, so they are checked by ear. The
// sample is a tone for its first half and silence for its second; a note
// held far past the sample's end still sounds only when the loop covers
// part of the tone, which also tells a loop written in frames from one in
// bytes.
TEST(XmWriter, LoopPointsKeepANoteSounding) {
    struct Case {
        const char* what;
        xm::LoopType loop;
        std::uint32_t start;
        std::uint32_t length;
        bool sounds_late;
    };
    const Case cases[] = {
        {"no loop", xm::LoopType::None, 0, 0, false},
        {"forward over the tone", xm::LoopType::Forward, 0, 500, true},
        {"forward over the silence", xm::LoopType::Forward, 500, 500, false},
        {"forward across the edge", xm::LoopType::Forward, 400, 200, true},
        {"ping-pong over the tone", xm::LoopType::PingPong, 100, 300, true},
        {"ping-pong over the silence", xm::LoopType::PingPong, 600, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xm::Module m = small_module();
        xm::Sample s = tone_sample(1000, c.loop, c.start, c.length);
        // From frame 500 onward the sample is zeroed. A loop therefore sounds only if its range
        // includes some of frames 0 to 499; for example, 400 to 599 includes 100 frames of tone.
        std::fill(s.data.begin() + 500, s.data.end(), 0);
        m.instruments[0].samples[0] = s;
        // C-4 plays 8363 frames per second: 1000 frames last 0.12 s.
        m.patterns[0].at(0, 0) = {xm::note(4, 0), 1, xm::volume(64), 0, 0};
        std::vector<std::string> log;
        const auto loaded = xm_test::load(write_ok(m), log);
        ASSERT_NE(loaded.module, nullptr);
        // By 0.5 s an unlooped note of 0.12 s has long ended, so any output in this window can
        // only come from the loop.
        const float late = peak_between(loaded.module.get(), 0.5, 1.0);
        if (c.sounds_late) {
            EXPECT_GT(late, 0.01f);
        } else {
            // This threshold is far below the 0.01 required of a sounding loop, so a loop that
            // only partly plays silence cannot fall between the two.
            EXPECT_LT(late, 1e-4f);
        }
    }
}

// An instrument with no samples has a shorter header; the instruments
// after it must still be found where the reader expects them.
TEST(XmWriter, InstrumentWithoutSamplesKeepsLaterOnesInPlace) {
    xm::Module m = small_module();
    xm::Instrument empty;
    empty.name = "empty";
    // The empty instrument is inserted at index 1, which moves "two" to instrument number 3 in the
    // pattern.
    m.instruments.insert(m.instruments.begin() + 1, empty);
    // This plays the looped "two". Its sound a second later proves its header and sample data were
    // read from the right offsets after the shorter header.
    m.patterns[0].at(0, 0) = {xm::note(4, 0), 3, xm::volume(64), 0, 0};
    std::vector<std::string> log;
    const auto loaded = xm_test::load(write_ok(m), log);
    ASSERT_NE(loaded.module, nullptr) << loaded.error;
    EXPECT_TRUE(log.empty()) << log.front();
    openmpt_module* mod = loaded.module.get();
    ASSERT_EQ(openmpt_module_get_num_instruments(mod), 3);
    const char* names[] = {"one", "empty", "two"};
    for (int i = 0; i < 3; ++i) {
        const char* name = openmpt_module_get_instrument_name(mod, i);
        EXPECT_STREQ(name, names[i]);
        openmpt_free_string(name);
    }
    // The third instrument's looped tone is still sounding a second later.
    EXPECT_GT(peak_between(mod, 0.5, 1.0), 0.01f);
}

TEST(XmWriter, SameModelGivesSameBytes) {
    xm::Module m = small_module();
    m.patterns[0].at(3, 1) = {xm::note(3, 3), 2, 0, 0, 0};
    // Two separate writes of the same model are compared byte for byte, so any dependence on
    // uninitialised padding or on state left between calls would show up here.
    EXPECT_EQ(write_ok(m), write_ok(m));
}

TEST(XmWriter, RefusesBrokenModels) {
    struct Case {
        const char* what;
        std::function<void(xm::Module&)> damage;
        const char* message_part;
    };
    // Each case damages one field of an otherwise valid model, so the error must name that field;
    // message_part is matched as a substring of the error.
    const Case cases[] = {
        {"no channels", [](xm::Module& m) { m.channels = 0; }, "channel count"},
        {"33 channels", [](xm::Module& m) { m.channels = 33; }, "channel count"},
        {"speed 0", [](xm::Module& m) { m.speed = 0; }, "speed"},
        {"tempo 20", [](xm::Module& m) { m.tempo = 20; }, "tempo"},
        {"no orders", [](xm::Module& m) { m.orders.clear(); }, "order list"},
        {"order past patterns", [](xm::Module& m) { m.orders = {0, 1}; }, "order 1"},
        {"restart past orders", [](xm::Module& m) { m.restart = 1; }, "restart"},
        {"pattern channel mismatch", [](xm::Module& m) { m.patterns[0] = xm::Pattern(rows, channels + 1); },
         "channel count unlike"},
        {"empty pattern", [](xm::Module& m) { m.patterns[0] = xm::Pattern(0, channels); }, "1 to 256 rows"},
        {"note 98", [](xm::Module& m) { m.patterns[0].at(1, 1).note = 98; }, "invalid note"},
        {"missing instrument", [](xm::Module& m) { m.patterns[0].at(1, 1).instrument = 3; }, "missing instrument"},
        {"effect past Z", [](xm::Module& m) { m.patterns[0].at(1, 1).effect = 36; }, "invalid effect"},
        {"long module name", [](xm::Module& m) { m.name = std::string(21, 'x'); }, "longer than 20"},
        {"long sample name", [](xm::Module& m) { m.instruments[0].samples[0].name = std::string(23, 'x'); },
         "longer than 22"},
        {"loop past end",
         [](xm::Module& m) { m.instruments[1].samples[0].loop_length = 1801; }, "loop ends past"},
        {"empty loop",
         [](xm::Module& m) { m.instruments[1].samples[0].loop_length = 0; }, "loop of length 0"},
        {"sample volume 65", [](xm::Module& m) { m.instruments[0].samples[0].volume = 65; }, "volume"},
        {"note mapped to missing sample", [](xm::Module& m) { m.instruments[0].note_samples[40] = 1; },
         "missing sample"},
        {"envelope ticks fall",
         [](xm::Module& m) {
             // The last two points share tick 10, so equal ticks are refused as well as falling
             // ones.
             m.instruments[0].volume_envelope.points = {{0, 64}, {10, 32}, {10, 0}};
         },
         "must rise"},
        {"envelope value 65",
         [](xm::Module& m) { m.instruments[0].volume_envelope.points = {{0, 65}}; }, "above 64"},
        {"sustain past points",
         [](xm::Module& m) {
             // The sustain index must name an existing point, and a single point only has index 0.
             m.instruments[0].volume_envelope.points = {{0, 64}};
             m.instruments[0].volume_envelope.sustain = 1;
         },
         "sustain"},
        {"13 envelope points",
         [](xm::Module& m) {
             // The ticks 0 to 12 rise and the values are in range, so only the count of 13 can
             // trigger the error.
             for (std::uint16_t i = 0; i < 13; ++i) m.instruments[0].volume_envelope.points.push_back({i, 0});
         },
         "more than 12"},
        {"enabled empty envelope", [](xm::Module& m) { m.instruments[0].panning_envelope.enabled = true; },
         "no points"},
        {"fadeout past 0xFFF", [](xm::Module& m) { m.instruments[0].fadeout = 0x1000; }, "fadeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xm::Module m = small_module();
        c.damage(m);
        const auto bytes = xm::write(m);
        ASSERT_FALSE(bytes.ok());
        EXPECT_NE(bytes.error().find(c.message_part), std::string::npos) << bytes.error();
        // rfind with position 0 only matches at the start of the string, so this checks that every
        // error begins with "xm: ".
        EXPECT_EQ(bytes.error().rfind("xm: ", 0), 0u) << bytes.error();
    }
}

}  // namespace
