#pragma once

// What one run of overlay_timing measured, as one JSON line and a table.

#include <string>
#include <vector>

#include "timing.h"

// Every sample of one variant, and the median of each round, whose spread
// shows how much the machine's noise moved the result.
struct VariantSamples {
    std::vector<double> all;
    std::vector<double> roundMedians;

    void addRound(const std::vector<double>& round);
    double median() const { return ::median(all); }
};

// A pointer move in two parts: the WM_MOUSEMOVE dispatch (handler and
// present), then the pump whose empty PeekMessageW flushes the surface to X.
struct MoveSamples {
    VariantSamples total;
    VariantSamples dispatch;

    void addRound(const std::vector<double>& totals, const std::vector<double>& dispatches) {
        total.addRound(totals);
        dispatch.addRound(dispatches);
    }
    double median() const { return total.median(); }
};

struct OverlayTimings {
    int width = 0;
    int height = 0;
    int moves = 0;
    int rounds = 0;
    bool waitForX = false;
    // Microseconds per pointer move; a whole frame drawn again for each.
    MoveSamples idleIncremental, idleDirect, dragIncremental, dragDirect, fullRedraw;
    // The pump (and X round trip) alone, with nothing drawn.
    VariantSamples emptyFrame;
    // Milliseconds per full-screen capture or copy.
    VariantSamples capture, captureWithoutOverlay, plainCopy;
    // The capture's own steps, without a layered window.
    // Milliseconds for a 400x300 capture with no layered window, for a new main
    // window to show such a picture on screen with no overlay before it, and
    // to save a full-screen capture in each format the program writes.
    VariantSamples smallCaptureWithoutOverlay, mainWindowShown;
    std::vector<std::pair<const char*, VariantSamples>> saves;
    // Milliseconds for the least a frozen-screen overlay must do before its
    // first frame: the whole screen read into memory, then blitted into a new
    // plain window the screen's size until on screen; and the screen's own
    // 400x300 read, where a capture reads the frozen copy.
    VariantSamples bareScreenRead, fullScreenBlit, bareSmallRead;
};

std::string jsonLine(const OverlayTimings& timings);
std::string humanTable(const OverlayTimings& timings);
