// One set of layout metrics for every window: the designs' sizes at 96 DPI, scaled to the screen's DPI (the
// program declares itself DPI-aware, so the system leaves the scaling to it). Windows lay their controls out
// in pixels from these, and scale their own design sizes with Scale.
#pragma once

#include <windows.h>

namespace tarvik::ui {

// Pixels per logical inch of the screen: 96 at normal size, 120 or 144 when the user chose larger text.
int Dpi();
// Lays windows out for `dpi` instead of the screen's (tests); 0 returns to the screen's.
void SetDpiForTests(int dpi);

// A length of a 96-DPI design at the current DPI.
int Scale(int at96);
// A rectangle of a 96-DPI design (position and size) at the current DPI.
RECT ScaledRect(int left, int top, int width, int height);

struct Metrics {
    int margin;           // between a window's edge and its controls
    int gap;              // between neighbouring controls
    int buttonWidth;      // a push button with a two to four character caption
    int smallButtonWidth; // a push button in a crowded strip
    int wideButtonWidth;  // a push button with a long caption
    int buttonHeight;
    int checkBoxWidth;
    int labelHeight;
    int editHeight;
    int progressHeight;
};

// The metrics at 96 DPI, and at the current DPI.
Metrics DesignMetrics();
Metrics Layout();

} // namespace tarvik::ui
