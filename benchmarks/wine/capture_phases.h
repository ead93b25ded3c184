#pragma once

// The two steps a full-screen capture is made of, timed apart, to show which
// one bounds it: the screen-to-bitmap BitBlt (under Wine, a read of the pixels
// back from the X server) and GetDIBits to bottom-up 24-bit rows.

struct CapturePhaseTimes {
    double screenBlitMs = 0;
    double conversionMs = 0;
};

// False when a step failed.
bool timeCapturePhases(int width, int height, CapturePhaseTimes& out);
