#pragma once

namespace win32 {

// Sends what this thread has drawn on to the screen now: a window system
// client pushes its drawing, and reads the window system's news (exposed
// areas among them), when it looks at its queue.
void flushDrawingToScreen();

}  // namespace win32
