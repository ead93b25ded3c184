#pragma once

// Reads the text of a picture with Windows' recognizer without holding up
// the window: band after band, each handed to the system and its answer taken
// when the message loop brings it.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/win32/recognition/recognizer.h"

namespace win32 {

struct RecognitionOutcome {
    // One a line found, in the picture's order.
    std::vector<std::wstring> lines;
    RecognizerLack lack = RecognizerLack::none;
    // Why it stopped, when the recognizer was there and failed.
    HRESULT error = S_OK;
};

using RecognitionDone = std::function<void(RecognitionOutcome&& outcome)>;

// Starts on `bmpFile` (this program's 24-bit BMP) and returns at once, with a
// number to cancel it by. `done` runs later on this thread, from its message
// loop, in every case, unless cancelled first.
std::uint64_t recognizeText(std::span<const std::uint8_t> bmpFile, RecognitionDone done);

// `done` will not run; what the system still sends is released when it comes.
void cancelRecognition(std::uint64_t job);

// How many recognitions are under way.
std::size_t recognitionsUnderWay();

}  // namespace win32
