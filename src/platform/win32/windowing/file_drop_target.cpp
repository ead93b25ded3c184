/*
 * Lets a window take files dropped through OLE. acceptDroppedFiles registers a FileDropTarget, on
 * which OLE calls DragEnter, DragOver and Drop. Drop only stores the first path and posts
 * kMsgFileDropped; the window passes that message's lParam to deliverDroppedFile, which runs the
 * callback. The posted message carries a reference that deliver gives back, so it must be handled
 * exactly once.
 */
#include "platform/win32/windowing/file_drop_target.h"

#include <ole2.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/win32/foundation/private_messages.h"

namespace win32 {

namespace {

FORMATETC fileListFormat() {
    return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

bool offersFiles(IDataObject* data) {
    FORMATETC format = fileListFormat();
    return data && data->QueryGetData(&format) == S_OK;
}

// The first path of a dropped file list; empty when it has none.
std::wstring firstFile(IDataObject* data) {
    FORMATETC format = fileListFormat();
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium))) return {};
    std::wstring path;
    if (auto* drop = static_cast<HDROP>(::GlobalLock(medium.hGlobal))) {
        UINT length = ::DragQueryFileW(drop, 0, nullptr, 0);
        if (length > 0) {
            // The reported length leaves out the terminating null but the buffer size must include
            // it: a path of 10 characters needs 11.
            std::vector<wchar_t> buffer(length + 1);
            if (::DragQueryFileW(drop, 0, buffer.data(), length + 1)) path = buffer.data();
        }
        ::GlobalUnlock(medium.hGlobal);
    }
    ::ReleaseStgMedium(&medium);
    return path;
}

// Lives on the heap and deletes itself when the count reaches zero. The count starts at 1 for the
// creator, who must release it.
class FileDropTarget final : public IDropTarget {
  public:
    FileDropTarget(HWND window, DroppedFileCall call) : window_(window), call_(call) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (!out) return E_POINTER;
        if (::IsEqualIID(id, IID_IUnknown) || ::IsEqualIID(id, IID_IDropTarget)) {
            *out = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        accepting_ = offersFiles(data);
        // DragOver ignores its key state and position, so placeholders do.
        return DragOver(0, {}, effect);
    }
    // `effect` comes in as what the source allows and goes out as the choice. A source that allows
    // only a move gets DROPEFFECT_NONE, even for files.
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        if (effect)
            *effect = accepting_ && (*effect & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        accepting_ = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        std::wstring path = accepting_ ? firstFile(data) : std::wstring();
        // OLE sends no DragLeave after a Drop, so the state is cleared here too.
        accepting_ = false;
        if (effect) *effect = path.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
        if (!path.empty()) {
            pending_ = std::move(path);
            ::PostMessageW(window_, kMsgFileDropped, 0, reinterpret_cast<LPARAM>(this));
            AddRef();  // until the message is handled
        }
        return S_OK;
    }

    // The drop posted for the window, handled once the dragging program is done.
    void deliver() {
        // Emptied before the callback runs, so that a drop arriving while the callback pumps
        // messages can store its own path without it being cleared afterwards.
        std::wstring path = std::move(pending_);
        pending_.clear();
        if (!path.empty() && ::IsWindow(window_)) call_(window_, path);
        // Must stay last: it may delete this object.
        Release();
    }

  private:
    HWND window_;
    DroppedFileCall call_;
    ULONG references_ = 1;
    bool accepting_ = false;
    std::wstring pending_;
};

}  // namespace

void unique_drop_target::reset() {
    if (window_) ::RevokeDragDrop(window_);
    window_ = nullptr;
}

unique_drop_target acceptDroppedFiles(HWND window, DroppedFileCall call) {
    // Once for the thread, for as long as the program runs.
    static const HRESULT ole = ::OleInitialize(nullptr);
    if (FAILED(ole)) return {};
    auto* target = new FileDropTarget(window, call);
    HRESULT registered = ::RegisterDragDrop(window, target);
    // After a successful registration the count goes from 2 to 1; after a failed one it goes from
    // 1 to 0 and the target is deleted.
    target->Release();  // OLE holds it while registered
    if (FAILED(registered)) return {};
    return unique_drop_target(window);
}

void deliverDroppedFile(LPARAM posted) {
    reinterpret_cast<FileDropTarget*>(posted)->deliver();
}

}  // namespace win32
