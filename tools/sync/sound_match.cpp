// Recording against reference.
#include "sound_match.h"

#include <algorithm>
#include <cmath>

namespace sound_match {
namespace {

// Both searches step by this many frames: the coarse pass takes every 10th reference frame and
// tries every 10th lag, and the refined pass covers 10 frames either side of the coarse best.
constexpr std::size_t kCoarseStep = 10;

}  // namespace

std::vector<float> mono(std::span<const std::int16_t> interleaved) {
    // The result is the sum of the two channels, not their mean, so it can reach twice the int16
    // range; correlation normalises the scale away.
    std::vector<float> out(interleaved.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<float>(interleaved[2 * i]) + static_cast<float>(interleaved[2 * i + 1]);
    }
    return out;
}

double correlation(std::span<const float> a, std::span<const float> b) {
    const std::size_t n = std::min(a.size(), b.size());
    double ab = 0.0;
    double aa = 0.0;
    double bb = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    // Returning 0 when either signal has no energy avoids dividing by zero.
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

std::size_t find_start(std::span<const float> recording, std::span<const float> reference, int sample_rate) {
    // Only the reference's first second is matched. For example, at 44100 Hz, 44100 frames give
    // 4410 coarse points.
    const std::size_t length = std::min(reference.size(), static_cast<std::size_t>(sample_rate));
    if (length == 0 || recording.size() < length) return 0;
    std::vector<float> coarse;
    for (std::size_t i = 0; i < length; i += kCoarseStep) coarse.push_back(reference[i]);
    std::size_t best = 0;
    double best_score = -1.0;
    for (std::size_t lag = 0; lag + length <= recording.size(); lag += kCoarseStep) {
        double score = 0.0;
        double energy = 0.0;
        for (std::size_t i = 0; i < coarse.size(); ++i) {
            const double r = recording[lag + i * kCoarseStep];
            score += r * coarse[i];
            energy += r * r;
        }
        // The reference's energy is the same at every lag, so dividing by the recording's energy
        // alone still ranks lags correctly.
        if (energy > 0.0 && score / std::sqrt(energy) > best_score) {
            best_score = score / std::sqrt(energy);
            best = lag;
        }
    }
    std::size_t refined = best;
    best_score = -1.0;
    // For example, a coarse best of 30 refines over lags 20 to 40.
    const std::size_t from = best > kCoarseStep ? best - kCoarseStep : 0;
    for (std::size_t lag = from; lag <= best + kCoarseStep && lag + length <= recording.size(); ++lag) {
        const double score = correlation(recording.subspan(lag, length), reference.first(length));
        if (score > best_score) {
            best_score = score;
            refined = lag;
        }
    }
    return refined;
}

Gaps find_gaps(std::span<const std::int16_t> interleaved, std::size_t shortest_frames, int sample_rate) {
    Gaps gaps;
    std::size_t run = 0;
    const auto close_run = [&] {
        // Shorter runs are dropped. For example, 441 frames at 44100 Hz is 10 ms.
        if (run >= shortest_frames) {
            const double ms = 1000.0 * static_cast<double>(run) / sample_rate;
            ++gaps.count;
            gaps.total_ms += ms;
            gaps.longest_ms = std::max(gaps.longest_ms, ms);
        }
        run = 0;
    };
    for (std::size_t i = 0; i + 1 < interleaved.size(); i += 2) {
        if (interleaved[i] == 0 && interleaved[i + 1] == 0) {
            ++run;
        } else {
            close_run();
        }
    }
    // A run of silence that lasts to the end of the input is closed here.
    close_run();
    return gaps;
}

}  // namespace sound_match
