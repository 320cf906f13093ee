// End to end in a real X window (Xvfb, a 1024 × 768 screen): what the
// window shows is the capture's picture, scaled as the window scales it,
// with black bands where fullscreen puts them. The screen is read while
// the demo runs, twice in a row: a picture that holds still across both
// readings (a step of the loading bar, a still moment of a scene) is one
// that real-time frames draw exactly as the capture does, whatever real
// time the frames took. (Stopping the demo to read the screen is no
// option: a client stopped at the wrong moment can leave the X server
// waiting for it.)
#include <gtest/gtest.h>

// Before Xlib, which defines Status as a macro.
#include "io/png.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kExecutable = fs::path(ZU_BINARY_DIR) / "zu-sirel";
constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kTolerance = 2;  // per channel

using Rgb = std::array<std::uint8_t, 3>;
using Picture = std::vector<Rgb>;  // kWidth × kHeight

// A capture's frame: an 8-bit indexed PNG of kWidth × kHeight.
std::optional<Picture> read_frame(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto decoded = io::decode_png_indexed(file);
    if (!decoded || decoded->width != kWidth || decoded->height != kHeight) return std::nullopt;
    Picture picture(kWidth * kHeight);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const std::size_t entry = decoded->indices[i] * 3u;
        const auto& palette = decoded->palette_rgb8;
        picture[i] = {palette[entry], palette[entry + 1], palette[entry + 2]};
    }
    return picture;
}

bool close_enough(const Rgb& a, const Rgb& b) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(a[c] - b[c]) > kTolerance) return false;
    }
    return true;
}

// A piece of the screen, read back from the X server.
struct Grab {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Grab&) const = default;
};

// Where the picture should sit in the grab, and how large.
struct Layout {
    int y = 0, width = 0, height = 0;
};

// Every pixel of the picture's area shows a source pixel that it covers
// (a pixel of the window that straddles two source pixels, at a scale like
// 3.2, may show either), and every pixel outside it is black.
bool shows(const Grab& grab, const Layout& layout, const Picture& picture) {
    for (int y = 0; y < grab.height; ++y) {
        const int row = y - layout.y;
        if (row < 0 || row >= layout.height) {
            for (int x = 0; x < grab.width; ++x) {
                if (!close_enough(grab.at(x, y), {0, 0, 0})) return false;
            }
            continue;
        }
        const int top = row * kHeight / layout.height;
        const int bottom = ((row + 1) * kHeight - 1) / layout.height;
        for (int x = 0; x < grab.width; ++x) {
            const int left = x * kWidth / layout.width;
            const int right = ((x + 1) * kWidth - 1) / layout.width;
            bool covered = false;
            for (int sy = top; sy <= bottom && !covered; ++sy) {
                for (int sx = left; sx <= right && !covered; ++sx) {
                    covered = close_enough(grab.at(x, y), picture[sy * kWidth + sx]);
                }
            }
            if (!covered) return false;
        }
    }
    return true;
}

bool uniform(const Picture& picture) {
    for (const Rgb& pixel : picture) {
        if (pixel != picture.front()) return false;
    }
    return true;
}

pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// The environment, less the variables that would pick a display or driver.
std::vector<std::string> environment_with(const std::vector<std::string>& extra) {
    std::vector<std::string> result;
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        if (text.starts_with("DISPLAY=") || text.starts_with("SDL_VIDEODRIVER=") ||
            text.starts_with("WAYLAND_DISPLAY=")) {
            continue;
        }
        result.push_back(text);
    }
    result.insert(result.end(), extra.begin(), extra.end());
    return result;
}

// A window that closes while it is being looked at is no reason to end
// the test process (Xlib's default handler would exit).
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

bool exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void end(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
        // Xvfb picks a free display itself and writes its number to us.
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        // "-terminate": the server ends with its last client, so it cannot
        // outlive a test that ends abruptly.
        m_server = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-terminate"},
                         environment_with({}), &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        std::string number;
        char c = 0;
        while (m_server > 0 && read(ends[0], &c, 1) == 1 && c != '\n') number += c;
        close(ends[0]);
        if (number.empty()) GTEST_SKIP() << "Xvfb could not start a display here";
        m_display_name = ":" + number;
        m_display = XOpenDisplay(m_display_name.c_str());
        if (!m_display) GTEST_SKIP() << "Xvfb started but its display " << m_display_name << " does not answer";
        XSetErrorHandler(ignore_x_error);

        m_frames_dir = fs::temp_directory_path() / ("zu_window_" + std::to_string(getpid()));
        fs::remove_all(m_frames_dir);
    }
    void TearDown() override {
        end(m_demo);
        if (m_display) XCloseDisplay(m_display);
        end(m_server);
        fs::remove_all(m_frames_dir);
    }

    // The capture's pictures that a real-time run can show still: the
    // loading bar's (each holds for a step of the bar) and those that hold
    // for several frames; drawn offscreen, each once.
    std::vector<Picture> captured_pictures() {
        const std::string command = "cd '" + std::string(ZU_BINARY_DIR) +
                                    "' && env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                                    kExecutable.string() + "' -capture '" + m_frames_dir.string() +
                                    "' -frames 400 >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream timeline(m_frames_dir / "timeline.tsv");
        std::string line;
        std::getline(timeline, line);  // the header
        std::vector<Picture> all;
        std::vector<bool> loading;
        for (int frame = 0; std::getline(timeline, line); ++frame) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06d.png", frame);
            auto picture = read_frame(m_frames_dir / name);
            EXPECT_TRUE(picture) << name;
            if (!picture) break;
            all.push_back(std::move(*picture));
            loading.push_back(line.find("\t-\t-\t-\t") != std::string::npos);
        }
        constexpr std::size_t kHeld = 3;  // frames in a row
        std::vector<Picture> still;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const bool held = i + kHeld <= all.size() && std::all_of(all.begin() + static_cast<long>(i) + 1,
                                                                     all.begin() + static_cast<long>(i + kHeld),
                                                                     [&](const Picture& p) { return p == all[i]; });
            if ((loading[i] || held) && !uniform(all[i]) && std::find(still.begin(), still.end(), all[i]) == still.end()) {
                still.push_back(all[i]);
            }
        }
        return still;
    }

    // The demo's window: its place on the screen and its size.
    std::optional<std::array<int, 4>> find_window() {
        Window root = DefaultRootWindow(m_display);
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::optional<std::array<int, 4>> found;
        if (!XQueryTree(m_display, root, &root, &parent, &children, &count)) return found;
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes{};
            if (XFetchName(m_display, children[i], &name) && name && std::strcmp(name, "tolva") == 0 &&
                XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable) {
                int x = 0, y = 0;
                Window child = 0;
                XTranslateCoordinates(m_display, children[i], root, 0, 0, &x, &y, &child);
                found = std::array<int, 4>{x, y, attributes.width, attributes.height};
            }
            if (name) XFree(name);
        }
        if (children) XFree(children);
        return found;
    }

    // What the screen shows in a rectangle.
    Grab grab(const std::array<int, 4>& rect) {
        Grab result;
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), rect[0], rect[1],
                                  static_cast<unsigned>(rect[2]), static_cast<unsigned>(rect[3]), AllPlanes, ZPixmap);
        if (!image) return result;
        result.width = rect[2];
        result.height = rect[3];
        result.pixels.resize(static_cast<std::size_t>(rect[2]) * rect[3]);
        const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                            image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
        for (int y = 0; y < rect[3]; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < rect[2]; ++x) {
                const unsigned long pixel = direct ? row[x] : XGetPixel(image, x, y);
                result.pixels[static_cast<std::size_t>(y) * rect[2] + x] = {static_cast<std::uint8_t>(pixel >> 16),
                                                                            static_cast<std::uint8_t>(pixel >> 8),
                                                                            static_cast<std::uint8_t>(pixel)};
            }
        }
        XDestroyImage(image);
        return result;
    }

    // Runs the demo in a real window with `options` and reads the screen
    // again and again; true when a still picture on the screen is one of
    // `pictures` in the window size `expected`, laid out as `layout` says.
    bool window_shows_a_capture_picture(const std::string& options, const std::array<int, 2>& expected,
                                        const Layout& layout, const std::vector<Picture>& pictures) {
        std::vector<std::string> arguments = {kExecutable.string(), "-nosound", "-frames", "1400"};
        for (std::size_t start = 0, space = 0; start < options.size(); start = space + 1) {
            space = options.find(' ', start);
            if (space == std::string::npos) space = options.size();
            arguments.push_back(options.substr(start, space - start));
        }
        m_demo = spawn(arguments, environment_with({"DISPLAY=" + m_display_name, "SDL_AUDIODRIVER=dummy"}));
        if (m_demo <= 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool matched = false;
        while (!matched && std::chrono::steady_clock::now() < deadline && !exited(m_demo)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const auto window = find_window();
            if (!window || (*window)[2] != expected[0] || (*window)[3] != expected[1]) continue;
            const Grab first = grab(*window);
            if (first.pixels.empty()) continue;
            for (const Picture& picture : pictures) {
                if (shows(first, layout, picture)) {
                    matched = grab(*window) == first;  // and it held still
                    break;
                }
            }
        }
        end(m_demo);
        m_demo = -1;
        return matched;
    }

    pid_t m_server = -1;
    pid_t m_demo = -1;
    std::string m_display_name;
    Display* m_display = nullptr;
    fs::path m_frames_dir;
};

TEST_F(RealWindow, ShowsTheCapturesPicturesScaledAndFullscreenWithBands) {
    const std::vector<Picture> pictures = captured_pictures();
    ASSERT_GT(pictures.size(), 10u);  // the loading bar's steps at least

    // Windowed at scale 2: the client area is the picture, twice as large.
    EXPECT_TRUE(window_shows_a_capture_picture("-scale 2", {640, 400}, {0, 640, 400}, pictures));

    // Fullscreen on 1024 × 768: scale 3.2 on both axes, the picture
    // 1024 × 640 at row 64, black bands of 64 rows above and below.
    EXPECT_TRUE(
        window_shows_a_capture_picture("-fullscreen", {kScreenWidth, kScreenHeight}, {64, 1024, 640}, pictures));
}

}  // namespace
