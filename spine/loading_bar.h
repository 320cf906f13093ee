// The loading bar: a white-outlined bar in the middle of the black picture
// that fills one step per loading step, then collapses to a line, shrinks
// to a point while fading to black, and leaves the picture cleared.
#pragma once

namespace spine {

constexpr int kBarWidth = 200;
constexpr int kBarHeight = 40;
constexpr int kStepPauseMs = 50;

class LoadingBar {
public:
    // Sets palette entries 0 (black) and 1 (white) and draws the empty bar.
    void begin(int total);
    // Pauses, advances (at most to the total) and draws; the step that
    // reaches the total plays the closing animation.
    void step();

    int current() const { return m_current; }
    int total() const { return m_total; }

private:
    void draw(int width, int height) const;
    void close() const;

    int m_total = 0;
    int m_current = 0;
};

LoadingBar& loading_bar();

}  // namespace spine
