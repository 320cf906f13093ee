// Benchmark mode: per-effect frame times and the table that reports them.
#include "spine/benchmark.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "spine/capture.h"
#include "spine/sequencer.h"
#include "gfx2d/video.h"
#include "io/music.h"

namespace spine {
namespace {

constexpr double kMicroseconds = 1e6;
constexpr double kPercentile = 0.99;
constexpr std::size_t kFramesReserved = 4096;  // more than any effect draws

// A steady clock never runs backwards; only differences between two readings mean anything.
double wall_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// The line is cut at 159 characters rather than overrunning the buffer.
std::string format(const char* pattern, auto... values) {
    char line[160];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

}  // namespace

// Sorts a copy, so the caller's frames keep their drawing order. The scene and conversion means
// divide totals by the later frames' count only. Nearest rank: 250 frames give ceil(0.99 × 250) =
// 248, so index 247; a single frame gives rank 1, index 0.
EffectSummary summarise(const EffectTimes& times) {
    EffectSummary summary;
    if (times.frames.empty()) return summary;
    std::vector<double> sorted = times.frames;
    std::sort(sorted.begin(), sorted.end());
    const double count = static_cast<double>(sorted.size());
    double total = 0.0;
    for (double frame : sorted) total += frame;
    summary.mean = total / count;
    const auto rank = static_cast<std::size_t>(std::ceil(kPercentile * count));
    summary.p99 = sorted[std::max<std::size_t>(rank, 1) - 1];
    summary.worst = sorted.back();
    summary.scene_mean = times.scene_total / count;
    summary.conversion_mean = times.conversion_total / count;
    return summary;
}

// Effects are found by comparing name contents, by a linear search. A first frame goes only into
// begin and none of the totals. If an effect's first frame comes again, begin keeps the slowest: 3
// ms, then 5 ms, leaves 5 ms.
void FrameTimes::add(const char* effect, bool first_frame, double scene_seconds, double conversion_seconds) {
    auto found = std::find_if(m_effects.begin(), m_effects.end(), [&](const EffectTimes& e) { return e.name == effect; });
    if (found == m_effects.end()) {
        m_effects.push_back(EffectTimes{.name = effect});
        m_effects.back().frames.reserve(kFramesReserved);
        found = m_effects.end() - 1;
    }
    const double frame = scene_seconds + conversion_seconds;
    if (first_frame) {
        found->begin = std::max(found->begin.value_or(0.0), frame);
        return;
    }
    found->frames.push_back(frame);
    found->scene_total += scene_seconds;
    found->conversion_total += conversion_seconds;
}

std::string FrameTimes::table(long frames, double wall_seconds) const {
    std::string text = format(
        "CPU time per frame. frames: each scene's frames after its first, whose time is begin; "
        "budget: a frame at 70 frames a second, %.0f µs.\n",
        kFrameBudgetSeconds * kMicroseconds);
    text += "effect        frames  begin µs   mean µs    p99 µs  worst µs  worst/budget  scene µs  convert µs\n";
    for (const EffectTimes& effect : m_effects) {
        const EffectSummary s = summarise(effect);
        // An effect that never reported a first frame shows "-" in the begin column.
        const std::string begin = effect.begin ? format("%.0f", *effect.begin * kMicroseconds) : "-";
        // The worst frame as a share of the budget: 10 ms against 14.29 ms prints 70.0 %.
        text += format("%-12s %7zu %9s %9.0f %9.0f %9.0f %12.1f %% %9.0f %11.1f\n", effect.name.c_str(),
                       effect.frames.size(), begin.c_str(), s.mean * kMicroseconds, s.p99 * kMicroseconds,
                       s.worst * kMicroseconds, 100.0 * s.worst / kFrameBudgetSeconds, s.scene_mean * kMicroseconds,
                       s.conversion_mean * kMicroseconds);
    }
    // For example, 7000 frames at 70 a second are 100 s of demo; run in 20 s of wall time, that is
    // 5.0 × real time. A wall time of zero prints 0 instead of dividing by it.
    const double demo_seconds = static_cast<double>(frames) / kCaptureRate;
    const double speed = wall_seconds > 0.0 ? demo_seconds / wall_seconds : 0.0;
    text += format("whole run: %ld frames, %.1f s of demo in %.1f s of wall time: %.1f × real time\n", frames,
                   demo_seconds, wall_seconds, speed);
    return text;
}

// The sound buffer holds one picture's interleaved stereo samples, two per sample frame.
Benchmark::Benchmark() : m_sound(static_cast<std::size_t>(kCaptureFramesPerPicture) * 2) {
    // The sequencer reports each timed frame here; end_frame pairs this with the frame's
    // conversion time.
    sequencer().on_timed = [this](const core::Effect& effect, bool first_frame, double seconds) {
        m_effect = effect.name;
        m_first_frame = first_frame;
        m_scene_seconds = seconds;
    };
    // The music is rendered and dropped, picture by picture, as a capture
    // renders it, so the effects switch on the same frames.
    gfx2d::set_frame_observer([this](auto, auto) { io::render(m_sound); });
    gfx2d::time_conversion(true);
}

// Unhooks every callback so none calls into a destroyed benchmark.
Benchmark::~Benchmark() {
    sequencer().on_timed = nullptr;
    gfx2d::set_frame_observer({});
    gfx2d::time_conversion(false);
}

void Benchmark::start() {
    m_wall_started = wall_seconds();
    (void)gfx2d::take_conversion_seconds();  // the loading bar's pictures are not timed
}

// Conversion time is taken every frame, even without an effect, so it never spills into a later
// frame. Clearing the effect keeps a frame the sequencer did not time from being charged to the
// previous effect.
void Benchmark::end_frame() {
    const double conversion = gfx2d::take_conversion_seconds();
    if (m_effect) m_times.add(m_effect, m_first_frame, m_scene_seconds, conversion);
    m_effect = nullptr;
    ++m_frames;
    m_wall_seconds = wall_seconds() - m_wall_started;
}

std::string Benchmark::report() const { return m_times.table(m_frames, m_wall_seconds); }

}  // namespace spine
