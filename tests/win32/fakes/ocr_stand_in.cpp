// A stand-in for Windows' text recognizer, for the tests: a DLL that serves
// the runtime classes Windows.Media.Ocr.OcrEngine,
// Windows.Graphics.Imaging.SoftwareBitmap and Windows.Globalization.Language
// the way the system's own are served, through DllGetActivationFactory, once
// registered under HKLM\Software\Microsoft\WindowsRuntime\ActivatableClassId.
//
// It does what the file named by HUYOUXING_OCR_SCRIPT says, one order a line:
//   languages TAG...        the recognizer languages installed (none: no OCR)
//   profile TAG             the user's language that has OCR (none when absent)
//   max N                   MaxImageDimension
//   layout START PAD        each bitmap's plane starts START bytes in, rows PAD wider
//   delay MS                the result comes after MS on a thread of its own
//   inline                  the result is there before put_Completed is called
//   fail create|recognize|result HRESULT
//   record FOLDER           each bitmap recognized is written to FOLDER/received-N.bgra
//                           (width and height as two int32, then the rows)
//   log FILE                what was asked, a line each
//   answer                  starts the answer to the next recognition; then
//   line TOP HEIGHT WORD... a line of it, in the bitmap's pixels
//   bars                    instead of answers: every run of rows that holds a
//                           pixel other than white is a line "bar R", R the red
//                           of its middle row 4 pixels into the bar
// Answers are given in turn, the last one again when they run out. The file is
// read again when it changes, and the count of recognitions starts again.

#include <windows.h>

#include <activation.h>
#include <asyncinfo.h>
#include <roapi.h>
#include <winstring.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/recognition/ocr_interfaces.h"

namespace win32::winrt {
// Object::find compares a requested id with iidOf of each interface it lists, so the two system
// interfaces served here need a value of their own.
template <>
inline constexpr GUID iidOf<IAsyncInfo>{0x00000036, 0, 0, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
template <>
inline constexpr GUID iidOf<IActivationFactory>{0x00000035, 0, 0, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
}  // namespace win32::winrt

namespace {

using namespace win32::winrt;

// The id of IInspectable. QueryInterface answers it with the same pointer as IUnknown.
constexpr GUID kInspectable = {
    0xaf86e2e0, 0xb12d, 0x4c6a, {0x9c, 0x5a, 0xd7, 0xaa, 0x65, 0x10, 0x1e, 0x90}};

// One line of an answer. Only the vertical place is scripted, in the bitmap's pixels; Line works
// out where the words stand from left to right.
struct ScriptedLine {
    int top = 0;
    int height = 0;
    std::vector<std::wstring> words;
};

// The initial values are what applies when the script file is not there or leaves an order out:
// two languages, a result that comes from a thread without delay, no failures, no recording or
// log, and an empty answer.
struct Script {
    std::vector<std::wstring> languages = {L"zh-Hans-CN", L"en-US"};
    std::wstring profile = L"zh-Hans-CN";
    UINT32 max = 10000;
    int planeStart = 0;
    int rowPadding = 0;
    DWORD delayMs = 0;
    bool completesInline = false;
    HRESULT failCreate = S_OK;
    HRESULT failRecognize = S_OK;
    HRESULT failResult = S_OK;
    std::wstring recordFolder;
    std::wstring logFile;
    bool bars = false;
    // The outer vector has one entry for each recognition in turn, the inner one the lines of that
    // answer.
    std::vector<std::vector<ScriptedLine>> answers;
};

std::wstring wide(const std::string& utf8) {
    // The conversion call fails on a length of zero, so empty text returns here. Otherwise the
    // first call measures and the second fills the string.
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), n);
    return text;
}

std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string utf8(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), n, nullptr,
                          nullptr);
    return utf8;
}

// The narrow file streams take paths in the ANSI code page; the tests' are plain.
std::string narrowPath(const std::wstring& path) {
    // A character outside ASCII stays '?', so a path that holds one does not name the intended
    // file.
    std::string out(path.size(), '?');
    for (std::size_t i = 0; i < path.size(); ++i)
        if (path[i] < 0x80) out[i] = static_cast<char>(path[i]);
    return out;
}

// Reads one order from each row. Rows with an unknown order are passed over, and a file that
// cannot be opened gives the default Script, because the first getline already fails.
Script readScript(const wchar_t* path) {
    Script script;
    std::ifstream file(narrowPath(path));
    std::string row;
    while (std::getline(file, row)) {
        std::istringstream in(row);
        std::string order, word;
        in >> order;
        if (order == "languages") {
            // The tags replace the defaults instead of adding to them; the order with no tags
            // leaves no language installed.
            script.languages.clear();
            while (in >> word) script.languages.push_back(wide(word));
        } else if (order == "profile") {
            script.profile.clear();
            if (in >> word) script.profile = wide(word);
        } else if (order == "max") {
            in >> script.max;
        } else if (order == "layout") {
            in >> script.planeStart >> script.rowPadding;
        } else if (order == "delay") {
            in >> script.delayMs;
        } else if (order == "inline") {
            script.completesInline = true;
        } else if (order == "fail") {
            std::string what;
            // Read as unsigned hexadecimal, because a failing HRESULT has its top bit set:
            // 80004005 is 2147500037, too large for a signed 32-bit value. The cast below turns it
            // negative, which is what FAILED tests.
            unsigned long code = 0;
            in >> what >> std::hex >> code;
            // Any word other than create or recognize sets the failure of the result.
            HRESULT& failure = what == "create"      ? script.failCreate
                               : what == "recognize" ? script.failRecognize
                                                     : script.failResult;
            failure = static_cast<HRESULT>(code);
        } else if (order == "record") {
            // Takes the rest of the row, not one word, so a folder name may hold spaces; std::ws
            // drops the blanks before it.
            std::getline(in >> std::ws, word);
            script.recordFolder = wide(word);
        } else if (order == "log") {
            std::getline(in >> std::ws, word);
            script.logFile = wide(word);
        } else if (order == "bars") {
            script.bars = true;
        } else if (order == "answer") {
            script.answers.emplace_back();
        } else if (order == "line" && !script.answers.empty()) {
            ScriptedLine line;
            in >> line.top >> line.height;
            while (in >> word) line.words.push_back(wide(word));
            script.answers.back().push_back(line);
        }
    }
    return script;
}

// How many recognitions were asked for since the script was last read. It picks the answer and
// numbers the recorded files. Atomic, because RecognizeAsync raises it outside the lock that
// script() holds.
std::atomic<int> recognitions{0};

// The script as it is now: read again when its name or its time changes.
std::shared_ptr<const Script> script() {
    static std::mutex guard;
    static std::shared_ptr<const Script> current = std::make_shared<Script>();
    static std::wstring readPath;
    static FILETIME readTime{};
    // Callers may be on several threads. Each gets a shared pointer, so a Script in use stays
    // alive and unchanged when another call replaces the current one.
    std::lock_guard<std::mutex> lock(guard);
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"HUYOUXING_OCR_SCRIPT", path, MAX_PATH);
    // With the variable unset, or its value too long for the buffer, the script read last stays in
    // force, or the defaults if none was read. The same goes for a file whose attributes cannot be
    // had.
    if (length == 0 || length >= MAX_PATH) return current;
    WIN32_FILE_ATTRIBUTE_DATA facts{};
    if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &facts)) return current;
    if (readPath != path || ::CompareFileTime(&readTime, &facts.ftLastWriteTime) != 0) {
        current = std::make_shared<Script>(readScript(path));
        readPath = path;
        readTime = facts.ftLastWriteTime;
        // A new script starts with its first answer again, so a test can rewrite the file and
        // count from zero.
        recognitions = 0;
    }
    return current;
}

// Opens the file to append and closes it again for each event, so a line is in the file by the
// time the call returns. The lock keeps lines from different threads apart.
void log(const std::string& event) {
    const std::wstring file = script()->logFile;
    if (file.empty()) return;
    static std::mutex guard;
    std::lock_guard<std::mutex> lock(guard);
    std::ofstream(narrowPath(file), std::ios::app) << event << "\n";
}

// The caller owns the returned string and has to free it with WindowsDeleteString; the getters
// below pass that duty on to whoever called them.
HSTRING hstring(const std::wstring& text) {
    HSTRING made = nullptr;
    ::WindowsCreateString(text.c_str(), static_cast<UINT32>(text.size()), &made);
    return made;
}

// Copies the characters and leaves the handle with its owner. A null HSTRING is the empty string
// and gives empty text.
std::wstring textOf(HSTRING text) {
    UINT32 length = 0;
    const wchar_t* raw = ::WindowsGetStringRawBuffer(text, &length);
    return std::wstring(raw, length);
}

// Reference counting and QueryInterface for an object of several interfaces.
template <typename First, typename... Rest>
class Object : public First, public Rest... {
  public:
    // Virtual, because Release deletes through Object and the derived class's members must go too.
    virtual ~Object() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // COM tells objects apart by their IUnknown pointer, so it has to be the same one each
        // time. With several interfaces there are several IUnknown bases; going through First
        // settles on one.
        if (iid == IID_IUnknown || iid == kInspectable)
            *out = static_cast<First*>(this);
        else
            find<First, Rest...>(iid, out);
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local, since the object may no longer exist once it has been
        // deleted.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) {
        *count = 0;
        *iids = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) {
        *name = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) {
        *level = BaseTrust;
        return S_OK;
    }

  private:
    // Tries the interfaces one after another. The cast to the matching one matters: each base has
    // its own address inside the object, and the caller needs the pointer to that base's method
    // table.
    template <typename Interface, typename... More>
    void find(REFIID iid, void** out) {
        if (iid == iidOf<Interface>) {
            *out = static_cast<Interface*>(this);
            return;
        }
        if constexpr (sizeof...(More) > 0) find<More...>(iid, out);
    }

    // Starts at one: whoever calls new holds the first reference, and hands it to an Owned or to
    // the caller through an out parameter.
    std::atomic<ULONG> references_{1};
};

// Holds one COM reference. The constructor from a pointer takes over a reference that already
// exists, without AddRef, which suits a freshly made Object. Copying adds a reference, which
// std::vector relies on when it grows, and destruction gives one back.
template <typename Interface>
class Owned {
  public:
    Owned() = default;
    explicit Owned(Interface* held) : held_(held) {}
    Owned(const Owned& other) : held_(other.held_) {
        if (held_) held_->AddRef();
    }
    Owned& operator=(const Owned&) = delete;
    ~Owned() {
        if (held_) held_->Release();
    }
    Interface* get() const { return held_; }
    // A new reference for a caller.
    Interface* share() const {
        // Interface getters use this instead of get(), since the receiver will call Release on
        // what it is given; get() lends the pointer without counting.
        if (held_) held_->AddRef();
        return held_;
    }

  private:
    Interface* held_ = nullptr;
};

// Knows only its tag, and gives it for the display and native names as well.
class Language final : public Object<ILanguage> {
  public:
    explicit Language(std::wstring tag) : tag_(std::move(tag)) {}
    const std::wstring& tag() const { return tag_; }
    HRESULT STDMETHODCALLTYPE get_LanguageTag(HSTRING* tag) override {
        *tag = hstring(tag_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_DisplayName(HSTRING* name) override {
        return get_LanguageTag(name);
    }
    HRESULT STDMETHODCALLTYPE get_NativeName(HSTRING* name) override {
        return get_LanguageTag(name);
    }
    HRESULT STDMETHODCALLTYPE get_Script(HSTRING* name) override {
        *name = nullptr;
        return S_OK;
    }

  private:
    std::wstring tag_;
};

template <typename Element>
class VectorView final : public Object<IVectorView<Element>> {
  public:
    // Takes over the caller's reference, so a new object can be passed straight in and must not be
    // released afterwards.
    void add(Element* item) { items_.emplace_back(item); }
    HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, Element** item) override {
        if (index >= items_.size()) return E_INVALIDARG;
        *item = items_[index].share();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) override {
        *size = static_cast<UINT32>(items_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IndexOf(Element*, UINT32* index, boolean* found) override {
        *index = 0;
        *found = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMany(UINT32 start, UINT32 capacity, Element** items,
                                      UINT32* actual) override {
        *actual = 0;
        // Stops at the end of the items or when the caller's array is full, whichever comes first.
        // With 5 items, start 3 and capacity 4 it hands out 2; a start past the end gives 0.
        for (UINT32 i = start; i < items_.size() && *actual < capacity; ++i)
            items[(*actual)++] = items_[i].share();
        return S_OK;
    }

  private:
    std::vector<Owned<Element>> items_;
};

class Word final : public Object<IOcrWord> {
  public:
    Word(std::wstring text, Rect bounds) : text_(std::move(text)), bounds_(bounds) {}
    HRESULT STDMETHODCALLTYPE get_BoundingRect(Rect* bounds) override {
        *bounds = bounds_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) override {
        *text = hstring(text_);
        return S_OK;
    }

  private:
    std::wstring text_;
    Rect bounds_;
};

// As Windows does: the words joined by single spaces, Chinese included.
std::wstring spaced(const std::vector<std::wstring>& pieces) {
    std::wstring text;
    // The space goes in only when there is text before it, so none leads or trails: "a" and "b"
    // give "a b".
    for (const std::wstring& piece : pieces) text += (text.empty() ? L"" : L" ") + piece;
    return text;
}

class Line final : public Object<IOcrLine> {
  public:
    explicit Line(const ScriptedLine& line)
        : text_(spaced(line.words)), words_(new VectorView<IOcrWord>) {
        // The script has no horizontal places, so words are laid out in fixed steps: 50 wide with
        // a gap of 10, starting at 10, 70, 130 and so on, whatever their length or the bitmap's
        // width.
        float x = 10;
        for (const std::wstring& word : line.words) {
            words_.get()->add(new Word(word, {x, float(line.top), 50, float(line.height)}));
            x += 60;
        }
    }
    HRESULT STDMETHODCALLTYPE get_Words(IVectorView<IOcrWord>** words) override {
        *words = words_.share();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) override {
        *text = hstring(text_);
        return S_OK;
    }

  private:
    std::wstring text_;
    Owned<VectorView<IOcrWord>> words_;
};

// Builds the whole result up front from one answer. An empty answer is still a valid result, with
// no lines and empty text.
class Result final : public Object<IOcrResult> {
  public:
    explicit Result(const std::vector<ScriptedLine>& answer) : lines_(new VectorView<IOcrLine>) {
        std::vector<std::wstring> texts;
        for (const ScriptedLine& line : answer) {
            lines_.get()->add(new Line(line));
            texts.push_back(spaced(line.words));
        }
        // The full text joins the lines with spaces too, not with line breaks; the division into
        // lines is found only through get_Lines.
        text_ = spaced(texts);
    }
    HRESULT STDMETHODCALLTYPE get_Lines(IVectorView<IOcrLine>** lines) override {
        *lines = lines_.share();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_TextAngle(IReferenceOfDouble** angle) override {
        *angle = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) override {
        *text = hstring(text_);
        return S_OK;
    }

  private:
    Owned<VectorView<IOcrLine>> lines_;
    std::wstring text_;
};

// An operation whose result is ready from the start and only withheld until finish(). The handler
// may be set before or after that moment. Both sides look at status_ and handler_ under guard_, so
// one of them sees that both are there and invokes the handler, once.
class Operation final : public Object<IAsyncOperationOfOcrResult, IAsyncInfo> {
  public:
    Operation(Result* result, HRESULT error) : result_(result), error_(error) {}

    // From the thread that finishes it, or at once.
    void finish() {
        IAsyncOperationCompletedHandlerOfOcrResult* handler = nullptr;
        {
            std::lock_guard<std::mutex> lock(guard_);
            status_ = FAILED(error_) ? Error : Completed;
            handler = handler_;
            // Counted while still locked, so the handler stays alive through the call below, which
            // is made without the lock.
            if (handler) handler->AddRef();
        }
        if (handler) {
            // Called outside the lock because a handler usually asks for GetResults at once, and
            // that takes guard_ again; std::mutex cannot be locked twice by one thread.
            handler->Invoke(this, status_);
            handler->Release();
        }
    }

    HRESULT STDMETHODCALLTYPE
    put_Completed(IAsyncOperationCompletedHandlerOfOcrResult* handler) override {
        AsyncStatus status;
        {
            std::lock_guard<std::mutex> lock(guard_);
            // Only one handler can be set in the life of an operation, as with the system's own.
            if (handler_) return E_FAIL;
            handler_ = handler;
            handler_->AddRef();
            status = status_;
        }
        log("completed handler set");
        // When finish() came first it found no handler, so it is invoked here, on the caller's
        // thread and before put_Completed returns. This is the path the inline order brings about.
        if (status != Started) handler->Invoke(this, status);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    get_Completed(IAsyncOperationCompletedHandlerOfOcrResult** handler) override {
        std::lock_guard<std::mutex> lock(guard_);
        *handler = handler_;
        if (handler_) handler_->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetResults(IOcrResult** result) override {
        std::lock_guard<std::mutex> lock(guard_);
        *result = nullptr;
        // Asking before finish() is an error. Afterwards a scripted failure comes back as its own
        // HRESULT, and otherwise each call gives a new reference to the one result.
        if (status_ == Started) return E_FAIL;
        if (FAILED(error_)) return error_;
        *result = result_.share();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) override {
        *id = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) override {
        std::lock_guard<std::mutex> lock(guard_);
        *status = status_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* error) override {
        *error = error_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Cancel() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }

  private:
    ~Operation() override {
        if (handler_) handler_->Release();
    }

    std::mutex guard_;
    Owned<Result> result_;
    // Success or the HRESULT of "fail result"; finish() derives the final status from it.
    HRESULT error_;
    AsyncStatus status_ = Started;
    IAsyncOperationCompletedHandlerOfOcrResult* handler_ = nullptr;
};

class SoftwareBitmap;

// Gives access to the raw bytes of a bitmap. It borrows them from the SoftwareBitmap without
// holding a reference, so the bitmap has to outlive it.
class BufferReference final
    : public Object<IMemoryBufferReference, IMemoryBufferByteAccess, IClosable> {
  public:
    BufferReference(BYTE* bytes, UINT32 capacity) : bytes_(bytes), capacity_(capacity) {}
    HRESULT STDMETHODCALLTYPE get_Capacity(UINT32* capacity) override {
        *capacity = capacity_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_Closed(IUnknown*, EventRegistrationToken* token) override {
        token->value = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE remove_Closed(EventRegistrationToken) override { return S_OK; }
    // Hands out the whole allocation, including the bytes ahead of the plane and the row padding.
    // The caller must use the plane description to find the pixels.
    HRESULT STDMETHODCALLTYPE GetBuffer(BYTE** bytes, UINT32* capacity) override {
        *bytes = bytes_;
        *capacity = capacity_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }

  private:
    BYTE* bytes_;
    UINT32 capacity_;
};

// The locked view of a bitmap: its one plane's layout, and references to its bytes. Like those
// references it borrows the memory.
class BitmapBuffer final : public Object<IBitmapBuffer, IMemoryBuffer, IClosable> {
  public:
    BitmapBuffer(BYTE* bytes, UINT32 capacity, BitmapPlaneDescription plane)
        : bytes_(bytes), capacity_(capacity), plane_(plane) {}
    HRESULT STDMETHODCALLTYPE GetPlaneCount(INT32* count) override {
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPlaneDescription(INT32 index,
                                                  BitmapPlaneDescription* plane) override {
        if (index != 0) return E_INVALIDARG;
        *plane = plane_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateReference(IMemoryBufferReference** reference) override {
        *reference = new BufferReference(bytes_, capacity_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }

  private:
    BYTE* bytes_;
    UINT32 capacity_;
    BitmapPlaneDescription plane_;
};

// Holds four bytes a pixel in a layout the script can make awkward, so that code which assumes
// tightly packed rows from the first byte shows up. With "layout 16 8" a 3 by 2 bitmap has a
// stride of 4 * 3 + 8 = 20 and 16 + 20 * 2 = 56 bytes.
class SoftwareBitmap final : public Object<ISoftwareBitmap> {
  public:
    SoftwareBitmap(BitmapPixelFormat format, INT32 width, INT32 height, BitmapAlphaMode alpha)
        : format_(format),
          alpha_(alpha),
          plane_{script()->planeStart, width, height, 4 * width + script()->rowPadding},
          bytes_(plane_.startIndex + std::size_t(plane_.stride) * height, 0xCD) {}

    // The plane is what tells record and barsOf where the rows lie in bytes().
    const BitmapPlaneDescription& plane() const { return plane_; }
    const std::vector<BYTE>& bytes() const { return bytes_; }

    HRESULT STDMETHODCALLTYPE get_BitmapPixelFormat(BitmapPixelFormat* format) override {
        *format = format_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BitmapAlphaMode(BitmapAlphaMode* mode) override {
        *mode = alpha_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_PixelWidth(INT32* width) override {
        *width = plane_.width;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_PixelHeight(INT32* height) override {
        *height = plane_.height;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(boolean* readOnly) override {
        *readOnly = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_DpiX(double) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_DpiX(double* dpi) override {
        *dpi = 96;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_DpiY(double) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_DpiY(double* dpi) override {
        *dpi = 96;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE LockBuffer(BitmapBufferAccessMode, IBitmapBuffer** buffer) override {
        *buffer = new BitmapBuffer(bytes_.data(), static_cast<UINT32>(bytes_.size()), plane_);
        return S_OK;
    }

  private:
    BitmapPixelFormat format_;
    BitmapAlphaMode alpha_;
    // Must stay ahead of bytes_, whose size is computed from it during construction.
    BitmapPlaneDescription plane_;
    // Filled with 0xCD at first, so pixels the caller did not write differ from zeros.
    std::vector<BYTE> bytes_;
};

// Writes the pixels alone, leaving out the bytes ahead of the plane and the padding, so files
// compare equal whatever the layout. A 3 by 2 bitmap gives 8 bytes of size and 24 of pixels. The
// folder must exist already, as the stream does not create it.
void record(const Script& script, const SoftwareBitmap& bitmap, int number) {
    if (script.recordFolder.empty()) return;
    const BitmapPlaneDescription& plane = bitmap.plane();
    const std::wstring path =
        script.recordFolder + L"\\received-" + std::to_wstring(number) + L".bgra";
    std::ofstream file(narrowPath(path), std::ios::binary);
    file.write(reinterpret_cast<const char*>(&plane.width), 4);
    file.write(reinterpret_cast<const char*>(&plane.height), 4);
    for (INT32 y = 0; y < plane.height; ++y)
        file.write(reinterpret_cast<const char*>(bitmap.bytes().data() + plane.startIndex +
                                                 std::size_t(plane.stride) * y),
                   4 * std::streamsize(plane.width));
}

// What the finishing thread needs. It carries a counted reference to the operation, which
// finishLater gives back before freeing this.
struct Later {
    Operation* operation;
    DWORD delayMs;
};

DWORD WINAPI finishLater(void* parameter) {
    auto* later = static_cast<Later*>(parameter);
    ::Sleep(later->delayMs);
    // Handlers run inside this call, on this thread. The reference is released only afterwards, so
    // the operation stays alive even if the caller has already let go of it.
    later->operation->finish();
    later->operation->Release();
    delete later;
    return 0;
}

// The lines a page of bars holds: each run of rows with a pixel not white.
std::vector<ScriptedLine> barsOf(const SoftwareBitmap& bitmap) {
    const BitmapPlaneDescription& plane = bitmap.plane();
    auto row = [&](INT32 y) {
        return bitmap.bytes().data() + plane.startIndex + std::size_t(plane.stride) * y;
    };
    // Gives the column of the first pixel with a colour byte under 250, or -1 for a row without
    // one. Values from 250 up pass as white, and alpha is not looked at.
    auto firstInked = [&](INT32 y) -> INT32 {
        const BYTE* p = row(y);
        for (INT32 x = 0; x < plane.width; ++x, p += 4)
            if (p[0] < 250 || p[1] < 250 || p[2] < 250) return x;
        return -1;
    };
    std::vector<ScriptedLine> lines;
    // The loop has no step of its own: a white row moves on by one, a bar moves to the row after
    // its end.
    for (INT32 y = 0; y < plane.height;) {
        if (firstInked(y) < 0) {
            ++y;
            continue;
        }
        INT32 end = y;
        while (end < plane.height && firstInked(end) >= 0) ++end;
        const INT32 middle = (y + end) / 2;
        // Column 4 past the bar's left edge, held inside the bitmap, and byte 2 of the pixel for
        // red. A bar on rows 10 to 19 has y 10, end 20 and middle 15; if it starts at column 30,
        // column 34 is read, at byte 4 * 34 + 2 = 138 of the row.
        const BYTE red = row(middle)[4 * std::min(firstInked(middle) + 4, plane.width - 1) + 2];
        lines.push_back({y, end - y, {L"bar", std::to_wstring(red)}});
        y = end;
    }
    return lines;
}

// A recognizer for one language. The language is only reported back; answers come from the script
// or the bitmap's bars.
class Engine final : public Object<IOcrEngine> {
  public:
    explicit Engine(Language* language) : language_(language) {}
    HRESULT STDMETHODCALLTYPE RecognizeAsync(ISoftwareBitmap* bitmap,
                                             IAsyncOperationOfOcrResult** operation) override {
        // Fetched before the count is raised, since reading a changed script sets the count to
        // zero. The one pointer then serves the whole call, even if the file changes meanwhile.
        const std::shared_ptr<const Script> script = ::script();
        // The first recognition is number 0. One that is made to fail below counts too, and so
        // uses up an answer.
        const int number = recognitions++;
        // Holds only for bitmaps made by BitmapStatics in this DLL; any other implementation of
        // the interface must not be passed in.
        auto* ours = static_cast<SoftwareBitmap*>(bitmap);
        INT32 width = 0, height = 0;
        bitmap->get_PixelWidth(&width);
        bitmap->get_PixelHeight(&height);
        log("recognize " + std::to_string(width) + "x" + std::to_string(height));
        // Fails the call itself, with no operation and nothing recorded, unlike "fail result",
        // which shows only once the operation has finished.
        if (FAILED(script->failRecognize)) return script->failRecognize;
        record(*script, *ours, number);
        const auto& answers = script->answers;
        std::vector<ScriptedLine> answer;
        // Bars take precedence over scripted answers. Otherwise the index is held at the last
        // answer: with two answers, recognitions 0, 1 and 2 get answers 0, 1 and 1. With none the
        // result is empty.
        if (script->bars)
            answer = barsOf(*ours);
        else if (!answers.empty())
            answer = answers[std::min<std::size_t>(number, answers.size() - 1)];
        auto* made = new Operation(new Result(answer), script->failResult);
        if (script->completesInline) {
            // Finished before the caller has the operation, so no handler can be set yet and
            // put_Completed will invoke it.
            made->finish();
        } else {
            // The second reference is for the thread and has to be taken before it starts: with a
            // short delay the thread could finish and release before this function returns. The
            // first reference goes to the caller.
            made->AddRef();
            HANDLE thread = ::CreateThread(nullptr, 0, finishLater,
                                           new Later{made, script->delayMs}, 0, nullptr);
            // Closing the handle does not stop the thread; nothing here waits for it.
            if (thread) ::CloseHandle(thread);
        }
        *operation = made;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_RecognizerLanguage(ILanguage** language) override {
        *language = language_.share();
        return S_OK;
    }

  private:
    Owned<Language> language_;
};

// Tags must match exactly, letter case included: "en-us" is not found when "en-US" is listed.
bool installed(const std::wstring& tag) {
    for (const std::wstring& language : script()->languages)
        if (language == tag) return true;
    return false;
}

// The common part of the three class factories. None of the classes can be made without arguments,
// so ActivateInstance refuses and objects come from the methods of Statics.
template <typename Statics>
class Factory : public Object<IActivationFactory, Statics> {
  public:
    HRESULT STDMETHODCALLTYPE ActivateInstance(IInspectable** instance) override {
        *instance = nullptr;
        return E_NOTIMPL;
    }
};

// Asks script() again in each call, so a changed file takes effect on a factory the caller already
// holds.
class EngineStatics final : public Factory<IOcrEngineStatics> {
  public:
    HRESULT STDMETHODCALLTYPE get_MaxImageDimension(UINT32* dimension) override {
        *dimension = script()->max;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    get_AvailableRecognizerLanguages(IVectorView<ILanguage>** languages) override {
        auto* view = new VectorView<ILanguage>;
        // The view takes over the reference of each new Language, and the caller that of the view.
        for (const std::wstring& tag : script()->languages) view->add(new Language(tag));
        *languages = view;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsLanguageSupported(ILanguage* language,
                                                  boolean* supported) override {
        // get_LanguageTag makes a string that is owned here, so it is deleted once its text has
        // been compared.
        HSTRING tag = nullptr;
        language->get_LanguageTag(&tag);
        *supported = installed(textOf(tag));
        ::WindowsDeleteString(tag);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE TryCreateFromLanguage(ILanguage* language,
                                                    IOcrEngine** engine) override {
        HSTRING tag = nullptr;
        language->get_LanguageTag(&tag);
        const std::wstring asked = textOf(tag);
        ::WindowsDeleteString(tag);
        log("create from language " + narrow(asked));
        *engine = nullptr;
        // A scripted failure returns its HRESULT. A language that is not installed is no error:
        // the call succeeds and the engine stays null, so callers have to check both.
        if (FAILED(script()->failCreate)) return script()->failCreate;
        if (installed(asked)) *engine = new Engine(new Language(asked));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE TryCreateFromUserProfileLanguages(IOcrEngine** engine) override {
        log("create from profile");
        *engine = nullptr;
        if (FAILED(script()->failCreate)) return script()->failCreate;
        // The profile's language must be among the installed ones as well; otherwise, or with an
        // empty profile, the call succeeds with a null engine.
        if (const std::wstring profile = script()->profile; !profile.empty() && installed(profile))
            *engine = new Engine(new Language(profile));
        return S_OK;
    }
};

class BitmapStatics final : public Factory<ISoftwareBitmapFactory> {
  public:
    HRESULT STDMETHODCALLTYPE Create(BitmapPixelFormat format, INT32 width, INT32 height,
                                     ISoftwareBitmap** bitmap) override {
        // Without a stated alpha mode the bitmap counts as premultiplied, and the log line is the
        // same as if that had been asked for.
        return CreateWithAlpha(format, width, height, BitmapAlphaMode::premultiplied, bitmap);
    }
    HRESULT STDMETHODCALLTYPE CreateWithAlpha(BitmapPixelFormat format, INT32 width, INT32 height,
                                              BitmapAlphaMode alpha,
                                              ISoftwareBitmap** bitmap) override {
        *bitmap = nullptr;
        // Refused before anything is logged, so the log holds only bitmaps that were made.
        if (width < 1 || height < 1) return E_INVALIDARG;
        log("bitmap " + std::to_string(width) + "x" + std::to_string(height) + " format " +
            std::to_string(static_cast<int>(format)) + " alpha " +
            std::to_string(static_cast<int>(alpha)));
        *bitmap = new SoftwareBitmap(format, width, height, alpha);
        return S_OK;
    }
};

class LanguageStatics final : public Factory<ILanguageFactory> {
  public:
    // Takes any tag without checking it; whether it can be recognized is decided later by
    // installed(). The text is copied, and the caller keeps its own string.
    HRESULT STDMETHODCALLTYPE CreateLanguage(HSTRING tag, ILanguage** language) override {
        *language = new Language(textOf(tag));
        return S_OK;
    }
};

}  // namespace

// The entry point through which the runtime gets a class factory. A new factory is made on each
// call, and its first reference goes to the caller. The class name is only borrowed.
extern "C" __declspec(dllexport) HRESULT WINAPI
    DllGetActivationFactory(HSTRING classId, IActivationFactory** factory) {
    *factory = nullptr;
    // Windows refuses a thread that has not entered the runtime.
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    // CoGetApartmentType fails on a thread without an apartment, and this is checked ahead of the
    // log, so a refused call leaves no line there.
    if (FAILED(::CoGetApartmentType(&type, &qualifier))) return CO_E_NOTINITIALIZED;
    const std::wstring name = textOf(classId);
    log("factory " + narrow(name));
    if (name == kOcrEngineClass)
        *factory = static_cast<IActivationFactory*>(new EngineStatics);
    else if (name == kSoftwareBitmapClass)
        *factory = static_cast<IActivationFactory*>(new BitmapStatics);
    else if (name == kLanguageClass)
        *factory = static_cast<IActivationFactory*>(new LanguageStatics);
    // A name that matches none of the three classes leaves the factory null, though the request
    // has been logged.
    return *factory ? S_OK : CLASS_E_CLASSNOTAVAILABLE;
}
