// The text recognition operations that the handlers call.

#include <utility>

#include "platform/operations.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/window_work.h"
#include "platform/win32/recognition/text_recognition.h"

using namespace win32;

namespace {

RecognitionLack lackOf(RecognizerLack lack) {
    switch (lack) {
        case RecognizerLack::none:
            return RecognitionLack::none;
        case RecognizerLack::noRecognizer:
            return RecognitionLack::noRecognizer;
        case RecognizerLack::noLanguage:
            return RecognitionLack::noLanguage;
    }
    // Reached only by a value outside the enumerators, as the named ones return above.
    return RecognitionLack::noRecognizer;
}

RecognizedText recognized(RecognitionOutcome&& outcome) {
    RecognizedText text{std::move(outcome.lines), lackOf(outcome.lack), false};
    // A lack takes precedence: an error that comes with one is not reported as a failure, so
    // `failed` means that a recognizer was there and the attempt went wrong.
    text.failed = text.lack == RecognitionLack::none && FAILED(outcome.error);
    return text;
}

// The job's number is known only once recognizeText returns; its answer comes
// later, from the loop, so the number is in place by then.
struct Pending {
    std::uint64_t job = 0;
};

}  // namespace

bool recognizeTextFor(WindowId id, const ImageBytes& image,
                      std::function<void(RecognizedText)> done) {
    OpenWindow* window = findWindow(id);
    if (!window || !window->hwnd()) return false;
    auto pending = std::make_shared<Pending>();
    auto answer = [id, pending, done = std::move(done)](RecognitionOutcome&& outcome) {
        // The entry goes before the pointer is refreshed, so that the window no longer counts this
        // work when it picks its pointer.
        endWindowWork(pending->job);
        OpenWindow* to = findWindow(id);
        // The window is looked up again by id because it may have closed since the start; then
        // `done` is dropped uncalled.
        if (!to || !to->hwnd()) return;
        refreshPointerOver(to->hwnd());
        deliverEvent(to->hwnd(), [&] { done(recognized(std::move(outcome))); });
    };
    pending->job = recognizeText(image.bytes(), std::move(answer));
    // Cancelling removes the job together with the answer it holds, so `done` does not run
    // afterwards.
    beginWindowWork(id, pending->job, [job = pending->job] { cancelRecognition(job); });
    refreshPointerOver(window->hwnd());
    return true;
}

bool recognizingFor(WindowId window) {
    return windowHasWorkUnderWay(window);
}
