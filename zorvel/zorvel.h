// Zorvel, the in-house platform library: one window with a 32-bit pixel
// buffer shown scaled on screen, keyboard and mouse state, and a clock that
// advances with each update. Built on SDL2; the keyboard state is kept by
// Windows virtual-key codes, the demo's own key vocabulary.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace Zorvel {

enum class Key {
    Escape, Up, Down, Left, Right, Home, End, Backspace, Delete, LeftShift,
    RightShift, Space, F1, F2, F3, Plus, Minus, A, Tilde, Return,
};
constexpr int kKeyCount = 20;
constexpr int kKeyStateSize = 256;
constexpr int kTypedTextCapacity = 16;

// Where the picture lands in the window.
struct PictureGeometry {
    int pictureWidth = 0, pictureHeight = 0;
    int windowWidth = 0, windowHeight = 0;
    int scale = 1;
    bool fullscreen = false;
    bool keepAspect = false;
};
struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    bool bands = false;  // black bands above and below
    float xScale = 1.0f, yScale = 1.0f;
};
// Windowed: the picture times the scale. Fullscreen: x scale = window width
// / picture width, the same on y with keep aspect; the picture sits at the
// left edge, centred vertically: black bands when it is shorter than the
// window, cropped at top and bottom when it is taller.
Placement PlacePicture(const PictureGeometry& geometry);

// Where the window's time comes from and how the program waits: SDL's
// performance counter and SDL_Delay, or a test's fake clock, so frame
// timing can be checked without real time passing.
struct TimeSource {
    std::function<std::uint64_t()> counter;  // ticks, monotonic
    std::uint64_t frequency = 1;             // ticks per second
    std::function<void(int milliseconds)> sleep;
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Presentation options, taken by the next Open. Vsync is on by default;
    // a fixed step > 0 replaces the performance counter: every Update then
    // advances time by exactly that many seconds (deterministic capture).
    void SetVsync(bool vsync) { m_vsync = vsync; }
    void SetFixedStep(double seconds) { m_fixedStep = seconds; }
    bool HasFixedStep() const { return m_fixedStep > 0.0; }
    // With showing off, Update still pumps the events and advances the
    // clock but leaves the screen alone: a capture or a benchmark takes its
    // pictures from the pixel buffer, and uploading and presenting them
    // would cost more than drawing them.
    void SetShowing(bool showing) { m_showing = showing; }
    bool IsShowing() const { return m_showing; }

    // Replaces the time source (an empty one puts SDL's back) and restarts
    // the update clock from the new source's present counter.
    void SetTimeSource(TimeSource source);
    // Seconds on the time source's counter, read afresh: unlike Time(), it
    // moves between updates.
    double CounterSeconds() const;
    void Wait(int milliseconds) const;

    // Creates the window: windowed, the client area is width·scale by
    // height·scale, centred; fullscreen covers the desktop, and with keep
    // aspect uses the screen's x scale on both axes, the picture at the
    // left edge and centred vertically (black bands, or cropped). Returns
    // false, with the pixels freed, when no window can be made.
    bool Open(const char* title, int width, int height, bool fullscreen, bool keepAspect, int scale);
    void Close();

    // Pumps the events, measures the time since the previous update and
    // shows the pixel buffer. Returns false once the window was closed (or
    // the process was asked to quit), and on every update after that.
    // Key edges are relative to the previous update.
    bool Update();

    bool HasKeyGoneDown(Key key) const;
    bool IsKeyDown(Key key) const;

    std::uint32_t* Pixels() { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    int MouseX() const { return m_mouseX; }
    int MouseY() const { return m_mouseY; }
    const char* TypedText() const { return m_typedText.data(); }
    void ClearTypedText() { m_typedText.fill(0); m_typedLength = 0; }
    float FrameDelta() const { return m_frameDelta; }
    // Seconds since Open. Kept in double: a float sum of 1/70 s steps
    // drifts by tens of milliseconds over a run.
    double Time() const { return m_time; }
    SDL_Window* Handle() const { return m_window; }

    Placement PicturePlacement() const;

    // Input from the window system, translated to virtual-key codes. Public
    // so tests can drive the state machine without a real keyboard.
    void OnKey(int virtualKey, bool down);
    void OnText(const char* utf8);

private:
    bool Present();
    int VirtualKey(Key key) const;

    int m_mouseX = 0;
    int m_mouseY = 0;
    std::array<std::uint8_t, 3> m_previousButtons{};
    std::array<std::uint8_t, 3> m_currentButtons{};
    std::array<int, kKeyCount> m_keyMap{};
    std::array<std::uint8_t, kKeyStateSize> m_previousKeys{};
    std::array<std::uint8_t, kKeyStateSize> m_keyDown{};
    std::array<char, kTypedTextCapacity + 1> m_typedText{};
    int m_typedLength = 0;
    float m_frameDelta = 0.0f;
    std::vector<std::uint32_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    int m_scale = 1;
    bool m_fullscreen = false;
    bool m_keepAspect = false;
    float m_xScale = 1.0f;
    float m_yScale = 1.0f;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    double m_time = 0.0;
    bool m_quit = false;  // the window system asked to quit: every later Update says so
    TimeSource m_timeSource;
    std::uint64_t m_lastCounter = 0;
    bool m_vsync = true;
    double m_fixedStep = 0.0;
    bool m_showing = true;
    bool m_videoStarted = false;
};

// Windows virtual-key code of an SDL scancode, or -1 when it has none.
int VirtualKeyFromScancode(int scancode);

// The demo's one window and its frame clock.
Window& TheWindow();

// Opens the window titled "tolva"; fullscreen forces scale 1 and keeps the
// aspect. Hides the mouse cursor.
bool OpenWindow(int width, int height, bool fullscreen, int scale);
// Closes the window and shows the mouse cursor again.
void CloseWindow();
bool UpdateWindow();
std::uint32_t* WindowPixels();

// Keys by PC scan code (set 1); a code the demo does not know is never down.
bool KeyGoneDown(int scanCode);
bool KeyDown(int scanCode);

// Frame clock over the window time, which advances only in Update.
void ClockReset();
float FrameDelta();  // seconds since the previous reading
float ClockNow();
float ClockTotal();

// Sleeps, unless the window clock is virtual (a fixed step): then time is
// made by updates alone and waiting would only slow the run down.
void Sleep(int milliseconds);

// The frame cap: sleeps until `period` seconds after the previous frame
// began, read afresh from the counter, so the work a frame does counts
// against its period (dt would hold the previous frame's sleep and make
// every other frame skip its own). A frame that ran late does not sleep,
// and the next period starts from now instead of catching up. Returns at
// once under a fixed step. ClockReset starts the count.
void WaitForNextFrame(double period);

}  // namespace Zorvel
