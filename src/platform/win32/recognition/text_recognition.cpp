/*
 * Runs recognition jobs band by band without blocking the message loop. recognizeText copies the
 * picture, registers a job, plans its bands and starts the first; each completion posts a message
 * to a hidden window, whose procedure reads the band and starts the next or finishes. Results and
 * failures alike end in a posted kOutcomeReady, which removes the job and calls `done`. Jobs are
 * found by id, so a message for a cancelled one finds nothing. The job map has no lock and belongs
 * to the loop's thread; only BandCompleted may run elsewhere.
 */
#include "platform/win32/recognition/text_recognition.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>

#include "image/bmp_reader.h"
#include "image/image_bytes.h"
#include "platform/recognition_bands.h"
#include "platform/recognition_pixels.h"
#include "platform/recognized_text.h"
#include "platform/win32/recognition/windows_runtime.h"

namespace win32 {

namespace {

using namespace winrt;

// Both messages carry the job's id in wParam and go only to the message window, so they cannot
// clash with WM_APP messages of other windows.
constexpr UINT kBandRecognized = WM_APP + 1;
constexpr UINT kOutcomeReady = WM_APP + 2;

// IAgileObject: the handler may be called on any thread.
constexpr GUID kAgileObject = {
    0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};

// Everything one recognition needs between messages. `view` was read from the bytes of `picture`,
// so the two are kept together; `band` is the index of the band in progress, and `operation` is
// set only while an answer is awaited.
struct Job {
    std::uint64_t id = 0;
    ImageBytes picture;
    Bmp24View view;
    RecognitionPlan plan;
    Recognizer recognizer;
    unique_com<ISoftwareBitmapFactory> bitmaps;
    std::size_t band = 0;
    std::vector<std::vector<FoundLine>> found;
    unique_com<IAsyncOperationOfOcrResult> operation;
    RecognitionOutcome outcome;
    RecognitionDone done;
};

// Owns the jobs. Being in this map is what keeps a job alive: erasing the entry cancels it.
std::map<std::uint64_t, std::unique_ptr<Job>>& jobs() {
    static std::map<std::uint64_t, std::unique_ptr<Job>> underWay;
    return underWay;
}

HWND messageWindow();

// Tells the message loop that a band's answer is in; holds nothing of the job.
class BandCompleted final : public IAsyncOperationCompletedHandlerOfOcrResult {
  public:
    // Takes the id and not a pointer, as the job may be cancelled while the system still holds
    // this handler.
    explicit BandCompleted(std::uint64_t job) : job_(job) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == kAgileObject ||
            iid == iidOf<IAsyncOperationCompletedHandlerOfOcrResult>) {
            *out = static_cast<IAsyncOperationCompletedHandlerOfOcrResult*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Atomic because the system may add and release references on its own threads.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    // May run on a worker thread, so it touches no job and only posts. The status is ignored
    // because GetResults reports a failure later.
    HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperationOfOcrResult*, AsyncStatus) override {
        ::PostMessageW(messageWindow(), kBandRecognized, static_cast<WPARAM>(job_), 0);
        return S_OK;
    }

  private:
    std::uint64_t job_;
    std::atomic<ULONG> references_{1};
};

void finish(Job& job) {
    // Answered from the loop too, so that `done` never runs inside recognizeText.
    ::PostMessageW(messageWindow(), kOutcomeReady, static_cast<WPARAM>(job.id), 0);
}

// Dropping the operation makes a completion message that is still queued harmless, since
// onBandRecognized ignores a job without one.
void fail(Job& job, HRESULT error) {
    job.outcome.error = error;
    job.operation.reset();
    finish(job);
}

// The band's pixels into a new bitmap of the system's, its buffer let go
// before it is recognized.
HRESULT bandBitmap(Job& job, unique_com<ISoftwareBitmap>& bitmap) {
    const BandPixelsSize size = bandPixelsSize(job.plan, job.band);
    HRESULT result =
        job.bitmaps->Create(BitmapPixelFormat::bgra8, size.width, size.height, bitmap.put());
    if (FAILED(result)) return result;
    unique_com<IBitmapBuffer> buffer;
    if (FAILED(result = bitmap->LockBuffer(BitmapBufferAccessMode::write, buffer.put())))
        return result;
    BitmapPlaneDescription plane{};
    if (FAILED(result = buffer->GetPlaneDescription(0, &plane))) return result;
    unique_com<IMemoryBuffer> memory;
    if (FAILED(result = buffer->QueryInterface(iidOf<IMemoryBuffer>, memory.putVoid())))
        return result;
    unique_com<IMemoryBufferReference> reference;
    if (FAILED(result = memory->CreateReference(reference.put()))) return result;
    unique_com<IMemoryBufferByteAccess> access;
    if (FAILED(result =
                   reference->QueryInterface(iidOf<IMemoryBufferByteAccess>, access.putVoid())))
        return result;
    BYTE* bytes = nullptr;
    UINT32 capacity = 0;
    if (FAILED(result = access->GetBuffer(&bytes, &capacity))) return result;
    // The last row needs only its pixels, not a full stride: with start 0, stride 400, width 90
    // and height 10 this is 400 * 9 + 360 = 3960 bytes. The sum is made in 64 bits so that large
    // sizes do not wrap.
    const std::uint64_t needed = std::uint64_t(plane.startIndex) +
                                 std::uint64_t(plane.stride) * (size.height - 1) + 4 * size.width;
    if (!bytes || plane.startIndex < 0 || plane.width != size.width ||
        plane.height != size.height || plane.stride < 4 * size.width || needed > capacity)
        return E_UNEXPECTED;
    writeBandPixels(job.view, job.plan, job.band, bytes + plane.startIndex,
                    static_cast<std::size_t>(plane.stride));
    // The reference is closed before the buffer it came from. Closing ends the access at once,
    // even if something else still holds a reference to either object.
    for (IUnknown* held :
         {static_cast<IUnknown*>(reference.get()), static_cast<IUnknown*>(buffer.get())}) {
        unique_com<IClosable> closable;
        if (SUCCEEDED(held->QueryInterface(iidOf<IClosable>, closable.putVoid())))
            closable->Close();
    }
    return S_OK;
}

void startBand(Job& job) {
    unique_com<ISoftwareBitmap> bitmap;
    HRESULT result = bandBitmap(job, bitmap);
    if (SUCCEEDED(result))
        result = job.recognizer.engine->RecognizeAsync(bitmap.get(), job.operation.put());
    if (FAILED(result)) return fail(job, result);
    // The handler starts with one reference, ours. put_Completed takes its own, so ours is
    // released whether or not the call succeeded.
    auto* completed = new BandCompleted(job.id);
    // The band may complete before this returns; its message still waits for the loop, so the job
    // is not advanced from within this function.
    result = job.operation->put_Completed(completed);
    completed->Release();
    if (FAILED(result)) fail(job, result);
}

// A word whose text cannot be read gives an empty string, yet its bounds still count towards the
// line.
std::wstring wordText(IOcrWord& word) {
    unique_hstring text;
    return SUCCEEDED(word.get_Text(text.put())) ? textOf(text.get()) : std::wstring();
}

// One line as found: its words joined as written, and the rows they cover.
std::optional<FoundLine> foundLine(IOcrLine& line) {
    unique_com<IVectorView<IOcrWord>> words;
    UINT32 count = 0;
    if (FAILED(line.get_Words(words.put())) || FAILED(words->get_Size(&count))) return {};
    std::vector<std::wstring> texts;
    float top = 0, bottom = 0;
    for (UINT32 i = 0; i < count; ++i) {
        unique_com<IOcrWord> word;
        winrt::Rect bounds{};
        if (FAILED(words->GetAt(i, word.put())) || FAILED(word->get_BoundingRect(&bounds)))
            continue;
        texts.push_back(wordText(*word.get()));
        // The size of `texts`, not `i`, marks the first word, as earlier ones may have been
        // skipped. Words at y 10 with height 20 and y 8 with height 25 give top 8 and bottom 33,
        // so a height of 25.
        top = texts.size() == 1 ? bounds.y : std::min(top, bounds.y);
        bottom = texts.size() == 1 ? bounds.y + bounds.height
                                   : std::max(bottom, bounds.y + bounds.height);
    }
    // A line without a usable word is left out, so it does not appear as an empty one.
    if (texts.empty()) return {};
    return FoundLine{lineFromWords(texts), top, bottom - top};
}

HRESULT readBand(Job& job) {
    unique_com<IOcrResult> result;
    HRESULT error = job.operation->GetResults(result.put());
    // Released before the checks below, so that a repeated message is ignored and the next band
    // finds the pointer empty.
    job.operation.reset();
    if (FAILED(error)) return error;
    if (!result) return E_UNEXPECTED;
    unique_com<IVectorView<IOcrLine>> lines;
    UINT32 count = 0;
    if (FAILED(error = result->get_Lines(lines.put()))) return error;
    if (FAILED(error = lines->get_Size(&count))) return error;
    // Added even when the band has no lines, so that found[i] stays the answer for plan.bands[i].
    std::vector<FoundLine>& found = job.found.emplace_back();
    for (UINT32 i = 0; i < count; ++i) {
        unique_com<IOcrLine> line;
        // One unreadable line is skipped and does not cost the rest of the band.
        if (FAILED(lines->GetAt(i, line.put()))) continue;
        if (std::optional<FoundLine> read = foundLine(*line.get()))
            found.push_back(std::move(*read));
    }
    return S_OK;
}

void onBandRecognized(std::uint64_t id) {
    auto it = jobs().find(id);
    if (it == jobs().end() || !it->second->operation) return;
    Job& job = *it->second;
    if (HRESULT error = readBand(job); FAILED(error)) return fail(job, error);
    // With three bands the index goes to 1 and then 2, each starting another band; at 3 the plan
    // is used up and the lines are put together.
    if (++job.band < job.plan.bands.size()) return startBand(job);
    job.outcome.lines = linesOfBands(job.plan, job.found);
    finish(job);
}

void onOutcomeReady(std::uint64_t id) {
    auto it = jobs().find(id);
    if (it == jobs().end()) return;
    // The job leaves the map before `done` runs, so the callback may start or cancel recognitions,
    // and this one no longer counts as under way. The local pointer keeps it alive until the call
    // returns.
    std::unique_ptr<Job> job = std::move(it->second);
    jobs().erase(it);
    job->done(std::move(job->outcome));
}

LRESULT CALLBACK messageWindowProcedure(HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam) noexcept {
    switch (message) {
        case kBandRecognized:
            onBandRecognized(static_cast<std::uint64_t>(wParam));
            return 0;
        case kOutcomeReady:
            onOutcomeReady(static_cast<std::uint64_t>(wParam));
            return 0;
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

// Created on the first call and kept for the process. As a message-only window it is not shown and
// gets no broadcasts; its messages are handled by the thread that made it.
HWND messageWindow() {
    static const HWND window = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = messageWindowProcedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"HuyouxingTextRecognition";
        ::RegisterClassW(&windowClass);
        return ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                 nullptr, windowClass.hInstance, nullptr);
    }();
    return window;
}

void open(Job& job) {
    job.recognizer = openRecognizer();
    if (job.recognizer.lack != RecognizerLack::none) {
        job.outcome.lack = job.recognizer.lack;
        job.outcome.error = job.recognizer.error;
        return finish(job);
    }
    HRESULT result = activationFactory(kSoftwareBitmapClass, iidOf<ISoftwareBitmapFactory>,
                                       job.bitmaps.putVoid());
    if (FAILED(result)) return fail(job, result);
    // The limit is unsigned and the plan takes a signed number; without the cap a value above
    // INT32_MAX would turn negative.
    job.plan = planRecognition(
        job.view.width, job.view.height,
        static_cast<std::int32_t>(std::min<std::uint32_t>(job.recognizer.maxDimension, INT32_MAX)));
    // startBand works on band 0, so an empty plan has to stop here.
    if (job.plan.bands.empty()) return fail(job, E_INVALIDARG);
    startBand(job);
}

}  // namespace

std::uint64_t recognizeText(std::span<const std::uint8_t> bmpFile, RecognitionDone done) {
    // Made here, on the loop's thread: a window made first by the engine's
    // worker thread, where its completion runs, would go with that thread.
    messageWindow();
    static std::uint64_t lastId = 0;
    auto job = std::make_unique<Job>();
    // Ids start at 1 and are not reused, so a late message cannot reach a newer job.
    job->id = ++lastId;
    job->done = std::move(done);
    // Stays valid after the move below, which hands over the pointer and leaves the Job where it
    // is.
    Job& started = *job;
    // Registered before anything can fail, because even a failure is delivered by looking the job
    // up in the map.
    jobs().emplace(job->id, std::move(job));
    // The copy lets the caller's bytes go as soon as this returns, while the bands are still being
    // read.
    std::optional<ImageBytes> copy = ImageBytes::tryAllocate(bmpFile.size());
    std::optional<Bmp24View> view;
    if (copy) {
        std::copy(bmpFile.begin(), bmpFile.end(), copy->data());
        view = readBmp24(copy->bytes());
    }
    if (!copy || !view) {
        // No copy means memory ran out; a copy without a view means the bytes are not a bitmap
        // that readBmp24 accepts.
        fail(started, copy ? E_INVALIDARG : E_OUTOFMEMORY);
    } else {
        started.picture = std::move(*copy);
        started.view = *view;
        open(started);
    }
    return started.id;
}

// Destroys the job and its `done` without calling it. The system may still finish the current
// band, but its message then finds no entry. An unknown or finished id changes nothing.
void cancelRecognition(std::uint64_t job) {
    jobs().erase(job);
}

// Includes jobs whose outcome is posted but not yet delivered.
std::size_t recognitionsUnderWay() {
    return jobs().size();
}

}  // namespace win32
