#pragma once

// What the window benchmarks compare against and how they wait for the
// screen: a bare window with the program's picture box, synthetic captures,
// and the pump with an X round trip that puts a frame on screen.

#include <cstddef>

#include "image/image_bytes.h"
#include "platform/forms.h"
#include "x_round_trip.h"

extern const ControlForm kBareBox;
extern const WindowForm kBareWindow;

// Every pixel of its own colour, as a capture of a busy screen would be.
ImageBytes gradient(int width, int height);

// Dispatches what is queued and flushes the drawing.
void pump();
// pump, then waits until the window system has shown what was drawn.
void onScreen(XRoundTrip& roundTrip);

// Opens the bare window showing `picture` until it is on screen, closes it
// again; the milliseconds it took.
double openBareMs(const ImageBytes& picture, XRoundTrip& roundTrip);
void closeBareWindows();

// The process's private bytes (under Wine, its commit charge).
std::size_t privateBytes();
