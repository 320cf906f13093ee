// Zorvel::Window over SDL2: window, renderer and streaming texture, event
// pump with key translation, and the update clock.
#include <SDL.h>

#include <unistd.h>  // access: is a Wayland socket there

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/convert.h"
#include "core/log.h"
#include "zorvel/zorvel.h"

namespace Zorvel {
namespace {

// Windows virtual-key codes of the keys in Key's order.
constexpr std::array<int, kKeyCount> kDefaultKeyMap = {
    0x1B, 0x26, 0x28, 0x25, 0x27, 0x24, 0x23, 0x08, 0x2E, 0xA0,
    0xA1, 0x20, 0x70, 0x71, 0x72, 0xBB, 0xBD, 0x41, 0xC0, 0x0D,
};

constexpr char kOffscreenDriver[] = "offscreen";
constexpr char kDummyDriver[] = "dummy";
constexpr char kEvdevDummyDriver[] = "evdev";
constexpr char kDefaultWaylandSocket[] = "wayland-0";

// True only for the two drivers that show nothing. A null name, meaning no driver is current,
// counts as false. The evdev driver is not in this pair, so settling on it raises no notice in
// start_video.
bool draws_nowhere(const char* driver) {
    return driver && (std::strcmp(driver, kOffscreenDriver) == 0 || std::strcmp(driver, kDummyDriver) == 0);
}

// Whether a Wayland compositor could be there: Wayland's client library,
// asked to connect without one, prints an error of its own about
// XDG_RUNTIME_DIR on every headless run.
bool wayland_reachable() {
    // A set WAYLAND_DISPLAY counts as reachable without any check for its socket. Otherwise the
    // only thing checked is the default socket name under XDG_RUNTIME_DIR.
    if (std::getenv("WAYLAND_DISPLAY")) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && access((std::string(runtime) + "/" + kDefaultWaylandSocket).c_str(), F_OK) == 0;
}

// SDL's video drivers in its order, less Wayland where no compositor can be.
std::string video_drivers_to_try() {
    // The result is comma-separated in SDL's order. For example, with x11, wayland, offscreen and
    // dummy built in and no compositor, the list is "x11".
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        if (name == "wayland" && !wayland_reachable()) continue;
        // The drivers that show nothing are SDL's to try only when asked for.
        if (name == kOffscreenDriver || name == kDummyDriver || name == kEvdevDummyDriver) continue;
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

bool start_video() {
    // A driver named in the environment is passed to SDL as it stands. It also turns off the
    // offscreen fallback and the headless notice below.
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, video_drivers_to_try().c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // No display: unless the user chose a driver, fall back to drawing
        // offscreen so the demo still runs (and can capture) on a headless box.
        if (chosen) return false;
        // The hint is replaced only after the first init failed, so at most one video init is live
        // for Close to undo.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, kOffscreenDriver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    }
    // SDL may also settle on a driver that shows nothing by itself; a user
    // who did not ask for one is told why no window appears.
    if (!chosen && draws_nowhere(SDL_GetCurrentVideoDriver())) {
        core::log_print("video: no display found, drawing offscreen\n");
    }
    return true;
}

// Ticks and frequency come from SDL's performance counter, and sleeping goes through SDL_Delay.
TimeSource sdl_time_source() {
    return {[] { return static_cast<std::uint64_t>(SDL_GetPerformanceCounter()); },
            static_cast<std::uint64_t>(SDL_GetPerformanceFrequency()),
            [](int milliseconds) { SDL_Delay(static_cast<Uint32>(milliseconds)); }};
}

}  // namespace

int VirtualKeyFromScancode(int scancode) {
    // Each range relies on SDL numbering those scancodes consecutively. For example,
    // SDL_SCANCODE_C is two past A, giving 0x41 + 2 = 0x43.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 0x41 + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return 0x31 + (scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return 0x70 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return 0x61 + (scancode - SDL_SCANCODE_KP_1);
    switch (scancode) {
        case SDL_SCANCODE_0: return 0x30;
        case SDL_SCANCODE_KP_0: return 0x60;
        case SDL_SCANCODE_ESCAPE: return 0x1B;
        case SDL_SCANCODE_RETURN: return 0x0D;
        // Both Enter keys give the same code, so Key::Return reads as down while either one is
        // held.
        case SDL_SCANCODE_KP_ENTER: return 0x0D;
        case SDL_SCANCODE_BACKSPACE: return 0x08;
        case SDL_SCANCODE_TAB: return 0x09;
        case SDL_SCANCODE_SPACE: return 0x20;
        case SDL_SCANCODE_PAGEUP: return 0x21;
        case SDL_SCANCODE_PAGEDOWN: return 0x22;
        case SDL_SCANCODE_END: return 0x23;
        case SDL_SCANCODE_HOME: return 0x24;
        case SDL_SCANCODE_LEFT: return 0x25;
        case SDL_SCANCODE_UP: return 0x26;
        case SDL_SCANCODE_RIGHT: return 0x27;
        case SDL_SCANCODE_DOWN: return 0x28;
        case SDL_SCANCODE_INSERT: return 0x2D;
        case SDL_SCANCODE_DELETE: return 0x2E;
        case SDL_SCANCODE_LSHIFT: return 0xA0;
        case SDL_SCANCODE_RSHIFT: return 0xA1;
        case SDL_SCANCODE_LCTRL: return 0xA2;
        case SDL_SCANCODE_RCTRL: return 0xA3;
        case SDL_SCANCODE_LALT: return 0xA4;
        case SDL_SCANCODE_RALT: return 0xA5;
        case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
        case SDL_SCANCODE_KP_PLUS: return 0x6B;
        case SDL_SCANCODE_KP_MINUS: return 0x6D;
        case SDL_SCANCODE_KP_PERIOD: return 0x6E;
        case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
        case SDL_SCANCODE_SEMICOLON: return 0xBA;
        case SDL_SCANCODE_EQUALS: return 0xBB;
        case SDL_SCANCODE_COMMA: return 0xBC;
        case SDL_SCANCODE_MINUS: return 0xBD;
        case SDL_SCANCODE_PERIOD: return 0xBE;
        case SDL_SCANCODE_SLASH: return 0xBF;
        case SDL_SCANCODE_GRAVE: return 0xC0;
        case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
        case SDL_SCANCODE_BACKSLASH: return 0xDC;
        case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
        case SDL_SCANCODE_APOSTROPHE: return 0xDE;
        case SDL_SCANCODE_PAUSE: return 0x13;
        case SDL_SCANCODE_CAPSLOCK: return 0x14;
        // Scancodes without a code give -1, which OnKey drops through its range check.
        default: return -1;
    }
}

Window::Window() : m_keyMap(kDefaultKeyMap), m_timeSource(sdl_time_source()) {}

void Window::SetTimeSource(TimeSource source) {
    // An empty counter puts SDL's source back. A frequency of 0 is forced to 1 so that
    // CounterSeconds and Present never divide by zero.
    m_timeSource = source.counter ? std::move(source) : sdl_time_source();
    if (m_timeSource.frequency == 0) m_timeSource.frequency = 1;
    // Restarting from the new source's present reading keeps the next frame delta from spanning
    // two different counters.
    m_lastCounter = m_timeSource.counter();
}

double Window::CounterSeconds() const {
    return static_cast<double>(m_timeSource.counter()) / static_cast<double>(m_timeSource.frequency);
}

void Window::Wait(int milliseconds) const {
    // Waits of zero or less return at once, and so does a source that has no sleep.
    if (milliseconds > 0 && m_timeSource.sleep) m_timeSource.sleep(milliseconds);
}

Window::~Window() { Close(); }

bool Window::Open(const char* title, int width, int height, bool fullscreen, bool keepAspect, int scale) {
    // The buffer is zeroed on every Open at width·height words; for example, 320×200 gives 64000.
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    m_width = width;
    m_height = height;
    // A scale of 0 or less becomes 1. Fullscreen placement does not use it.
    m_scale = scale < 1 ? 1 : scale;
    m_fullscreen = fullscreen;
    m_keepAspect = keepAspect;
    m_time = 0.0;
    m_frameDelta = 0.0f;
    m_quit = false;

    // Each failure after this point goes through Close, which frees only what was created.
    // Clearing the buffer makes Pixels() return null after a failed Open.
    const auto fail = [this](const char* what) {
        core::log_print("video: %s: %s\n", what, SDL_GetError());
        Close();
        m_pixels.clear();
        return false;
    };
    if (!start_video()) return fail("cannot start the video system");
    m_videoStarted = true;

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour: crisp pixels
    if (fullscreen) {
        // A borderless window covering the screen from its corner, as a
        // popup window would: it needs no window manager's help, so it
        // covers the screen on a bare X server too (SDL's desktop
        // fullscreen there stays a small window in the middle).
        SDL_Rect screen{0, 0, width, height};
        // If the display bounds cannot be read, the rectangle keeps 0,0 and the picture size.
        SDL_GetDisplayBounds(0, &screen);
        m_window = SDL_CreateWindow(title, screen.x, screen.y, screen.w, screen.h, SDL_WINDOW_BORDERLESS);
    } else {
        m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * m_scale,
                                    height * m_scale, 0);
    }
    if (!m_window) return fail("cannot create the window");

    const Uint32 vsync = m_vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // The renderer is tried three ways: accelerated with the chosen vsync, then any renderer with
    // vsync, then software without vsync.
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, vsync);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) return fail("cannot create a renderer");
    // The texture has the picture's size, not the window's, and Present streams m_pixels into it.
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!m_texture) return fail("cannot create the picture texture");

    SDL_GetWindowSize(m_window, &m_windowWidth, &m_windowHeight);
    // These scales are cached for Present's mouse mapping. Present recomputes the placement for
    // drawing but does not store the scales back.
    const Placement placement = PicturePlacement();
    m_xScale = placement.xScale;
    m_yScale = placement.yScale;
    SDL_StartTextInput();
    // Starting the counter here makes the first Update's delta measure from Open.
    m_lastCounter = m_timeSource.counter();
    return true;
}

void Window::Close() {
    // Every pointer is nulled and the flag cleared, so a second Close, such as the destructor's
    // after a failed Open, frees nothing twice.
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_videoStarted = false;
}

Placement PlacePicture(const PictureGeometry& g) {
    Placement placement;
    if (g.fullscreen) {
        // Example with keep aspect and a 320×200 picture. In a 1280×1024 window, both scales are
        // 4, giving 1280×800 with y = 112 and bands. In a 1920×1080 window, both scales are 6,
        // giving a height of 1200 and y = -60, so the picture is cropped.
        placement.xScale = static_cast<float>(g.windowWidth) / static_cast<float>(g.pictureWidth);
        placement.yScale = g.keepAspect ? placement.xScale
                                        : static_cast<float>(g.windowHeight) / static_cast<float>(g.pictureHeight);
    } else {
        placement.xScale = placement.yScale = static_cast<float>(g.scale);
    }
    placement.width = core::to_int(static_cast<float>(g.pictureWidth) * placement.xScale);
    placement.height = core::to_int(static_cast<float>(g.pictureHeight) * placement.yScale);
    if (g.fullscreen && g.keepAspect) {
        placement.y = (g.windowHeight - placement.height) / 2;
        // A negative y means the picture is taller than the window: there are no bands, and the
        // top and bottom fall outside the window.
        placement.bands = placement.y > 0;
    }
    return placement;
}

Placement Window::PicturePlacement() const {
    return PlacePicture({m_width, m_height, m_windowWidth, m_windowHeight, m_scale, m_fullscreen, m_keepAspect});
}

void Window::OnKey(int virtualKey, bool down) {
    // Codes outside 0–255, including the -1 for unknown scancodes, are ignored.
    if (virtualKey < 0 || virtualKey >= kKeyStateSize) return;
    m_keyDown[static_cast<std::size_t>(virtualKey)] = down ? 1 : 0;
}

void Window::OnText(const char* utf8) {
    for (const char* c = utf8; *c; ++c) {
        // Only printable ASCII is kept; bytes of multibyte UTF-8 fall outside this range whether
        // char is signed or unsigned. After 16 characters the rest are dropped, and the array's
        // last element stays zero as the terminator.
        if (*c < 0x20 || *c > 0x7E) continue;
        if (m_typedLength >= kTypedTextCapacity) return;
        m_typedText[static_cast<std::size_t>(m_typedLength++)] = *c;
    }
}

bool Window::Update() {
    // Both snapshots and the text clear happen before Present pumps events. Edges therefore
    // compare with the previous update, and TypedText holds only this update's input.
    m_previousButtons = m_currentButtons;
    ClearTypedText();
    m_previousKeys = m_keyDown;
    const bool alive = Present();
    // Time advances after Present, by the delta Present just measured or by the fixed step.
    m_time += HasFixedStep() ? m_fixedStep : static_cast<double>(m_frameDelta);
    return alive;
}

bool Window::Present() {
    // Mouse position in picture pixels.
    int mouseX = 0;
    int mouseY = 0;
    SDL_GetMouseState(&mouseX, &mouseY);
    if (m_fullscreen) {
        // The cached scales map window pixels back to picture pixels. For example, with a scale of
        // 4, x = 1000 maps to 250. Windowed mode uses integer division by the scale.
        m_mouseX = core::to_int(static_cast<float>(mouseX) / m_xScale);
        m_mouseY = core::to_int(static_cast<float>(mouseY) / m_yScale);
    } else {
        m_mouseX = mouseX / m_scale;
        m_mouseY = mouseY / m_scale;
    }

    if (HasFixedStep()) {
        m_frameDelta = static_cast<float>(m_fixedStep);
    } else {
        const std::uint64_t counter = m_timeSource.counter();
        // For example, a frequency of 1,000,000 and a difference of 14,286 ticks give a delta of
        // about 0.0143 s.
        m_frameDelta = static_cast<float>(static_cast<double>(counter - m_lastCounter) /
                                          static_cast<double>(m_timeSource.frequency));
        m_lastCounter = counter;
    }

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: m_quit = true; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                OnKey(VirtualKeyFromScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT: OnText(event.text.text); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const std::uint8_t down = event.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
                if (event.button.button == SDL_BUTTON_LEFT) m_currentButtons[0] = down;
                if (event.button.button == SDL_BUTTON_MIDDLE) m_currentButtons[1] = down;
                if (event.button.button == SDL_BUTTON_RIGHT) m_currentButtons[2] = down;
                break;
            }
            default: break;
        }
    }
    // Only Open clears m_quit, so once a quit arrives every Update returns false.
    if (m_quit) return false;
    // With showing off or no renderer, events and the clock have already been handled, and the
    // screen is left untouched.
    if (!m_renderer || !m_showing) return true;

    // The output size can change after Open (a window manager finishing a
    // fullscreen switch), so the placement follows it.
    SDL_GetRendererOutputSize(m_renderer, &m_windowWidth, &m_windowHeight);
    // The pitch is in bytes: a 320-pixel row is 1280 bytes.
    SDL_UpdateTexture(m_texture, nullptr, m_pixels.data(), m_width * static_cast<int>(sizeof(std::uint32_t)));
    const Placement placement = PicturePlacement();
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    if (placement.bands) {
        // Filled as rectangles too: some OpenGL drivers leave a cleared
        // buffer's edges unshown until something is drawn there.
        const SDL_Rect bands[] = {{0, 0, m_windowWidth, placement.y},
                                  {0, placement.y + placement.height, m_windowWidth,
                                   m_windowHeight - placement.y - placement.height}};
        // The two rectangles cover the rows above y and the rows below y + height, across the full
        // window width.
        SDL_RenderFillRects(m_renderer, bands, 2);
    }
    const SDL_Rect destination{placement.x, placement.y, placement.width, placement.height};
    // The destination uses the placement of the output size read above, so a later resize or
    // fullscreen switch is followed on each frame.
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &destination);
    SDL_RenderPresent(m_renderer);
    return true;
}

int Window::VirtualKey(Key key) const {
    const int index = static_cast<int>(key);
    if (index < 0 || index >= kKeyCount) return -1;
    // The index check keeps a Key outside the enum's range from reading past the map.
    return m_keyMap[static_cast<std::size_t>(index)];
}

bool Window::HasKeyGoneDown(Key key) const {
    const int code = VirtualKey(key);
    if (code < 0 || code >= kKeyStateSize) return false;
    // True only on the single update in which the key went from up to down. A key that stays held
    // gives false afterwards.
    return m_keyDown[static_cast<std::size_t>(code)] && !m_previousKeys[static_cast<std::size_t>(code)];
}

bool Window::IsKeyDown(Key key) const {
    const int code = VirtualKey(key);
    if (code < 0 || code >= kKeyStateSize) return false;
    return m_keyDown[static_cast<std::size_t>(code)] != 0;
}

}  // namespace Zorvel
