// Benchmark mode ("-benchmark"): the timeline runs on the capture's virtual
// clock with nothing shown and nothing written, and every frame of every
// effect is timed in CPU time: the effect's update, events and draw where
// the sequencer calls them, and the presentation's palette conversion. At
// the end one table tells, per effect, how close its frames come to the
// budget of a frame at 70 frames per second.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace spine {

constexpr double kFrameBudgetSeconds = 1.0 / 70.0;  // 14.29 ms

// The frames one effect drew. Its first frame, where begin() runs (fades
// and palette set-up live there), is kept apart from the rest.
struct EffectTimes {
    std::string name;
    std::optional<double> begin;  // seconds, scene and conversion together
    std::vector<double> frames;   // seconds per later frame, scene and conversion together
    double scene_total = 0.0;     // the later frames' update + events + draw
    double conversion_total = 0.0;
};

// What one row of the table says of the later frames (all zero when there
// are none).
struct EffectSummary {
    double mean = 0.0;
    double p99 = 0.0;  // nearest rank: the smallest time that 99 % of the frames do not exceed
    double worst = 0.0;
    double scene_mean = 0.0;
    double conversion_mean = 0.0;
};
EffectSummary summarise(const EffectTimes& times);

class FrameTimes {
public:
    // One frame of the effect called `effect`; effects keep the order in
    // which they first drew.
    void add(const char* effect, bool first_frame, double scene_seconds, double conversion_seconds);
    std::span<const EffectTimes> effects() const { return m_effects; }

    // The table: a line saying what is timed, that frames leaves each
    // effect's first out, and the budget; the column names; one row per effect (name, frames, begin, mean,
    // 99th percentile and worst in microseconds, worst as a share of the
    // frame budget, then the mean split into scene and conversion), and a
    // last line with the run's wall time as a multiple of real time for
    // `frames` frames of 1/70 s.
    std::string table(long frames, double wall_seconds) const;

private:
    std::vector<EffectTimes> m_effects;
};

// Connects the timing to the sequencer and the video layer for as long as
// it lives, and renders (and drops) the music for every picture, as a
// capture does, so the timeline runs exactly as in a capture.
class Benchmark {
public:
    Benchmark();
    ~Benchmark();
    Benchmark(const Benchmark&) = delete;
    Benchmark& operator=(const Benchmark&) = delete;

    // The frame loop starts (its wall clock with it) ...
    void start();
    // ... and calls this after each presentation.
    void end_frame();
    std::string report() const;

private:
    FrameTimes m_times;
    std::vector<std::int16_t> m_sound;
    const char* m_effect = nullptr;  // the frame's effect, if the sequencer ran one
    bool m_first_frame = false;
    double m_scene_seconds = 0.0;
    long m_frames = 0;
    double m_wall_started = 0.0;
    double m_wall_seconds = 0.0;  // from start to the end of the latest frame
};

}  // namespace spine
