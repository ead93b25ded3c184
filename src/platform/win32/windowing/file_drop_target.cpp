#include "platform/win32/windowing/file_drop_target.h"

#include <ole2.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/foundation/dropped_files.h"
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

// The first path of a dropped file list; empty when it has none, or when the
// source hands it in another medium than the memory asked for.
std::wstring firstFile(IDataObject* data) {
    FORMATETC format = fileListFormat();
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium))) return {};
    std::vector<std::wstring> files;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal)
        files = droppedFileNames(medium.hGlobal, 1);
    ::ReleaseStgMedium(&medium);
    return files.empty() ? std::wstring() : std::move(files.front());
}

}  // namespace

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
        return DragOver(0, {}, effect);
    }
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
        accepting_ = false;
        if (effect) *effect = path.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
        if (!path.empty()) {
            // The window takes the path from its own registration, so a
            // message discarded with the window holds nothing.
            pending_ = std::move(path);
            ::PostMessageW(window_, kMsgFileDropped, 0, 0);
        }
        return S_OK;
    }

    // The drop posted for the window, handled once the dragging program is done.
    void deliver() {
        std::wstring path = std::exchange(pending_, std::wstring());
        if (!path.empty() && ::IsWindow(window_)) call_(window_, path);
    }

  private:
    HWND window_;
    DroppedFileCall call_;
    ULONG references_ = 1;
    bool accepting_ = false;
    std::wstring pending_;
};

void unique_drop_target::reset() {
    if (window_) ::RevokeDragDrop(window_);
    window_ = nullptr;
    if (target_) target_->Release();
    target_ = nullptr;
}

void unique_drop_target::deliverDropped() {
    if (target_) target_->deliver();
}

unique_drop_target acceptDroppedFiles(HWND window, DroppedFileCall call) {
    // Once for the thread, for as long as the program runs.
    static const HRESULT ole = ::OleInitialize(nullptr);
    if (FAILED(ole)) return {};
    auto* target = new FileDropTarget(window, call);
    // OLE holds its own reference while registered; this one is the window's.
    if (FAILED(::RegisterDragDrop(window, target))) {
        target->Release();
        return {};
    }
    return unique_drop_target(window, target);
}

}  // namespace win32
