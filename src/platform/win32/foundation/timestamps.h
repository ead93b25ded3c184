#pragma once

// Points on the paths a user waits for (a command to the overlay on screen, a
// release to the picture on screen), logged only in the benchmark build, which
// defines HUYOUXING_TIMESTAMPS; in the shipped program they compile to nothing.
// The log is the file named by HUYOUXING_TIMESTAMPS_FILE, one line per point:
// microseconds of the performance counter, then the point's name.

namespace win32 {

#ifdef HUYOUXING_TIMESTAMPS
void timestamp(const char* point);
// Pushes this thread's drawing to the screen and waits until the window system
// has drawn it, then logs.
void timestampOnScreen(const char* point);
#else
inline void timestamp(const char*) {}
inline void timestampOnScreen(const char*) {}
#endif

}  // namespace win32
