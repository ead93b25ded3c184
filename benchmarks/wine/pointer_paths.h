#pragma once

// Fixed pointer paths over a screen, so every variant and every run replays
// the same moves.

#include <vector>

struct PointerPosition {
    int x = 0;
    int y = 0;
};

// A smooth sweep over most of the screen, a few pixels to a few tens of
// pixels per move, like a hand looking for where to start.
std::vector<PointerPosition> idlePath(int width, int height, int count);

// Where the drag of dragPath presses.
PointerPosition dragAnchor(int width, int height);

// Moves that keep the selection from dragAnchor about width/2 x height/2,
// wiggling its far corner by a few percent of the screen.
std::vector<PointerPosition> dragPath(int width, int height, int count);
