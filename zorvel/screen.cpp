// The demo's free functions over its one window: open and close, keys by
// scan code, and the frame clock.
#include <SDL.h>

#include "zorvel/zorvel.h"

namespace Zorvel {
namespace {

constexpr char kTitle[] = "tolva";

struct ScanKey {
    int scanCode;
    Key key;
};
// PC scan codes (set 1) the demo names, searched in this order.
constexpr ScanKey kScanKeys[] = {
    {0x01, Key::Escape}, {0x39, Key::Space},     {0x3B, Key::F1},    {0x3C, Key::F2},
    {0x3D, Key::F3},     {0x48, Key::Up},        {0x50, Key::Down},  {0x4B, Key::Left},
    {0x4D, Key::Right},  {0x4E, Key::Plus},      {0x4A, Key::Minus}, {0x2A, Key::LeftShift},
    {0x1E, Key::A},      {0x29, Key::Tilde},     {0x1C, Key::Return}, {0x0E, Key::Backspace},
};

const Key* translate(int scanCode) {
    for (const ScanKey& pair : kScanKeys) {
        if (pair.scanCode == scanCode) return &pair.key;
    }
    return nullptr;
}

constexpr double kMillisecondsPerSecond = 1000.0;

struct Clock {
    double lastReading = 0.0;
    float total = 0.0f;
    double frameStart = 0.0;  // counter seconds at which the current frame began
};
Clock g_clock;

}  // namespace

Window& TheWindow() {
    static Window window;
    return window;
}

bool OpenWindow(int width, int height, bool fullscreen, int scale) {
    if (fullscreen) scale = 1;
    const bool opened = TheWindow().Open(kTitle, width, height, fullscreen, fullscreen, scale);
    if (opened) SDL_ShowCursor(SDL_DISABLE);
    return opened;
}

void CloseWindow() {
    if (TheWindow().Handle()) SDL_ShowCursor(SDL_ENABLE);
    TheWindow().Close();
}

bool UpdateWindow() { return TheWindow().Update(); }

std::uint32_t* WindowPixels() { return TheWindow().Pixels(); }

bool KeyGoneDown(int scanCode) {
    const Key* key = translate(scanCode);
    return key && TheWindow().HasKeyGoneDown(*key);
}

bool KeyDown(int scanCode) {
    const Key* key = translate(scanCode);
    return key && TheWindow().IsKeyDown(*key);
}

void ClockReset() {
    g_clock.lastReading = TheWindow().Time();
    g_clock.frameStart = TheWindow().CounterSeconds();
}

float FrameDelta() {
    const double now = TheWindow().Time();
    const auto dt = static_cast<float>(now - g_clock.lastReading);
    g_clock.lastReading = now;
    g_clock.total += dt;
    return dt;
}

float ClockNow() { return static_cast<float>(TheWindow().Time()); }

float ClockTotal() { return g_clock.total; }

void Sleep(int milliseconds) {
    if (TheWindow().HasFixedStep()) return;
    TheWindow().Wait(milliseconds);
}

void WaitForNextFrame(double period) {
    const Window& window = TheWindow();
    if (window.HasFixedStep()) return;
    const double now = window.CounterSeconds();
    g_clock.frameStart += period;
    if (g_clock.frameStart <= now) {
        g_clock.frameStart = now;
        return;
    }
    // Whole milliseconds, cut short: the schedule, not the sleep, keeps the
    // average at one frame per period.
    Sleep(static_cast<int>((g_clock.frameStart - now) * kMillisecondsPerSecond));
}

}  // namespace Zorvel
