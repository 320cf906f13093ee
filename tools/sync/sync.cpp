// zu-sync: how far the pictures trail the sound on a real sound server.
//
//   zu-sync [-row ORDER ROW] [-keep FILE] DEMO-ARGUMENTS...
//   zu-sync -scene Tun3d -frames 800             (Tun3d's white flash at 6:0)
//   zu-sync -row 8 0 -scene Tokamak -frames 100  (Tokamak's at 8:0)
//
// Runs the demo in this process with its sound on, records the default
// sink's monitor meanwhile, and puts both on one clock: every presented
// picture is timestamped as it reaches the window, every recorded block as
// it is read, less the recording's latency. The row is found in the
// recording by matching the module rendered from that row; the flash is the
// picture that turns white nearest to it. By design the white comes one
// frame after the first frame that reads the row, itself up to a frame
// after the row begins: with a perfect position the pictures trail the
// sound by 1 to 2 frames (14 to 29 ms). Prints the offset and what lies
// beyond the middle of that; exits 1 when either event is not found.
// -keep writes the recording to FILE (raw 44.1 kHz stereo s16le).
#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "gfx2d/video.h"
#include "io/music.h"
#include "io/pack.h"
#include "sound_match.h"
#include "spine/demo.h"

namespace {

constexpr char kModuleName[] = "data/ZU_SRL.xm";
constexpr int kChannels = 2;
constexpr std::size_t kBlockFrames = 441;  // 10 ms a read
constexpr double kReferenceSeconds = 0.5;
constexpr double kPictureRate = 70.0;
constexpr double kDesignedFrames = 1.5;  // the middle of the designed 1 to 2 frames
// A picture is white when most of its pixels are near white.
constexpr std::uint32_t kNearWhite = 0xE0;
constexpr double kWhiteShare = 0.5;
// The flash must lie this close to the row heard to belong to it.
constexpr double kLargestOffset = 1.0;

double now_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Picture {
    double seconds = 0.0;
    double white = 0.0;  // share of near-white pixels
};

// Records the default sink's monitor on a thread of its own until stopped.
class Recorder {
public:
    bool start() {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, io::kSampleRate, kChannels};
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.tlength = static_cast<std::uint32_t>(-1);
        attributes.prebuf = static_cast<std::uint32_t>(-1);
        attributes.minreq = static_cast<std::uint32_t>(-1);
        attributes.fragsize = static_cast<std::uint32_t>(kBlockFrames * kChannels * sizeof(std::int16_t));
        int error = 0;
        m_stream = pa_simple_new(nullptr, "zu-sync", PA_STREAM_RECORD, "@DEFAULT_MONITOR@", "sync measurement", &spec,
                                 nullptr, &attributes, &error);
        if (!m_stream) {
            std::fprintf(stderr, "sync: cannot record the sound server: %s\n", pa_strerror(error));
            return false;
        }
        m_thread = std::thread([this] { record(); });
        return true;
    }
    void stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_stream) pa_simple_free(m_stream);
        m_stream = nullptr;
    }
    const std::vector<std::int16_t>& samples() const { return m_samples; }
    // When the first sample recorded was heard: the median of every block's
    // estimate, so one late read does not move it.
    double first_sample_seconds() {
        if (m_first_estimates.empty()) return NAN;
        std::nth_element(m_first_estimates.begin(), m_first_estimates.begin() + m_first_estimates.size() / 2,
                         m_first_estimates.end());
        return m_first_estimates[m_first_estimates.size() / 2];
    }

private:
    void record() {
        std::vector<std::int16_t> block(kBlockFrames * kChannels);
        while (!m_stop) {
            int error = 0;
            if (pa_simple_read(m_stream, block.data(), block.size() * sizeof(std::int16_t), &error) < 0) {
                std::fprintf(stderr, "sync: recording stopped: %s\n", pa_strerror(error));
                return;
            }
            const double read_at = now_seconds();
            const pa_usec_t latency = pa_simple_get_latency(m_stream, &error);
            m_samples.insert(m_samples.end(), block.begin(), block.end());
            const double frames = static_cast<double>(m_samples.size() / kChannels);
            m_first_estimates.push_back(read_at - static_cast<double>(latency) / 1e6 - frames / io::kSampleRate);
        }
    }

    pa_simple* m_stream = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::vector<std::int16_t> m_samples;
    std::vector<double> m_first_estimates;
};

double white_share(std::span<const std::uint8_t> picture, std::span<const std::uint32_t, 256> palette) {
    std::size_t white = 0;
    for (const std::uint8_t index : picture) {
        const std::uint32_t colour = palette[index];
        if ((colour & 0xFF) >= kNearWhite && ((colour >> 8) & 0xFF) >= kNearWhite &&
            ((colour >> 16) & 0xFF) >= kNearWhite) {
            ++white;
        }
    }
    return picture.empty() ? 0.0 : static_cast<double>(white) / static_cast<double>(picture.size());
}

// The module rendered from (order, row), as the demo plays it after a seek there.
std::vector<std::int16_t> render_from(int order, int row) {
    std::vector<std::int16_t> sound(static_cast<std::size_t>(kReferenceSeconds * io::kSampleRate) * kChannels);
    if (!io::mount(spine::kPackName) || !io::music_init(io::AudioOutput::Manual) ||
        !io::load_module(kModuleName, 1, {})) {
        return {};
    }
    io::set_position(order, row);
    io::play();
    io::render(sound);
    io::music_shutdown();
    io::unmount();
    return sound;
}

}  // namespace

int main(int argc, char** argv) {
    int order = 6;
    int row = 0;
    const char* keep = nullptr;
    std::vector<const char*> demo_arguments{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "-row" && i + 2 < argc) {
            order = std::atoi(argv[i + 1]);
            row = std::atoi(argv[i + 2]);
            i += 2;
        } else if (std::string_view(argv[i]) == "-keep" && i + 1 < argc) {
            keep = argv[++i];
        } else {
            demo_arguments.push_back(argv[i]);
        }
    }

    std::mutex pictures_mutex;
    std::vector<Picture> pictures;
    gfx2d::set_frame_observer([&](auto picture, auto palette) {
        const Picture shown{now_seconds(), white_share(picture, palette)};
        const std::lock_guard lock(pictures_mutex);
        pictures.push_back(shown);
    });

    Recorder recorder;
    if (!recorder.start()) return 1;
    const int exit_code = spine::run(static_cast<int>(demo_arguments.size()), demo_arguments.data());
    recorder.stop();
    gfx2d::set_frame_observer({});
    if (exit_code != 0) return exit_code;
    if (keep) {
        if (std::FILE* file = std::fopen(keep, "wb")) {
            std::fwrite(recorder.samples().data(), sizeof(std::int16_t), recorder.samples().size(), file);
            std::fclose(file);
        }
    }

    const std::vector<std::int16_t> reference = render_from(order, row);
    if (reference.empty()) {
        std::fprintf(stderr, "sync: cannot render the module from %d:%d\n", order, row);
        return 1;
    }
    const std::vector<float> heard = sound_match::mono(recorder.samples());
    const std::vector<float> expected = sound_match::mono(reference);
    const std::size_t start = sound_match::find_start(heard, expected, io::kSampleRate);
    const double match = sound_match::correlation(std::span(heard).subspan(start), expected);
    const double row_heard = recorder.first_sample_seconds() + static_cast<double>(start) / io::kSampleRate;

    // The picture that turns white nearest the row.
    double flash = NAN;
    std::size_t flash_frame = 0;
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        if (pictures[i].white < kWhiteShare || pictures[i - 1].white >= kWhiteShare) continue;
        if (std::isnan(flash) || std::abs(pictures[i].seconds - row_heard) < std::abs(flash - row_heard)) {
            flash = pictures[i].seconds;
            flash_frame = i;
        }
    }
    std::printf("sync: row %d:%d heard %.3f s into the recording (match %.2f)", order, row,
                static_cast<double>(start) / io::kSampleRate, match);
    if (std::isnan(flash) || std::abs(flash - row_heard) > kLargestOffset || std::isnan(row_heard)) {
        std::printf("; no white picture near it\n");
        return 1;
    }
    const double offset_ms = 1000.0 * (flash - row_heard);
    const double designed_ms = 1000.0 * kDesignedFrames / kPictureRate;
    std::printf(", white from picture %zu\n", flash_frame);
    std::printf("sync: offset %.1f ms (pictures after sound; by design %.0f to %.0f ms), %.1f ms beyond %.1f\n",
                offset_ms, 1000.0 / kPictureRate, 2000.0 / kPictureRate, offset_ms - designed_ms, designed_ms);
    return 0;
}
