// Another program that drags a file with OLE drag and drop, as Explorer does:
//   drop_source.exe PATH
// shows a small window "drop source"; a left press in it starts dragging PATH
// (CF_HDROP), and the release over another window drops it there. Prints the
// effect the drop target gave.

#include <ole2.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

// Set once by wmain before the window exists, then read by fileList whenever a drop target asks
// for the data.
std::wstring draggedPath;

// Builds a CF_HDROP block: a DROPFILES header, then the UTF-16 name list, which ends with an empty
// name. For C:\a.png, 8 characters, chars is 10, so 20 bytes follow the header; the copy fills 16
// and GMEM_ZEROINIT leaves the last 4 as the two NULs. The caller owns the block; null means the
// allocation failed.
HGLOBAL fileList() {
    std::size_t chars = draggedPath.size() + 2;  // the name's NUL and the list's
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * 2);
    if (!memory) return nullptr;
    auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
    // pFiles is the offset from the start of the block to the names, and fWide marks them as
    // UTF-16.
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), draggedPath.c_str(),
                draggedPath.size() * 2);
    GlobalUnlock(memory);
    return memory;
}

FORMATETC fileFormat() {
    return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// tymed is a bit mask, since a target may accept several media at once, so one shared bit is
// enough. GetData and QueryGetData both ask here, so they cannot disagree.
bool isFileFormat(const FORMATETC* format) {
    return format && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) &&
           format->dwAspect == DVASPECT_CONTENT;
}

// One object plays both roles in a drag: the data offered and the source that decides when it
// ends. It lives on the stack of windowProc, so the reference count is only reported and reaching
// zero deletes nothing.
class Files final : public IDataObject, public IDropSource {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        // Both bases derive from IUnknown, so the cast must pick one; using IDataObject each time
        // gives the object a single COM identity.
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject))
            *out = static_cast<IDataObject*>(this);
        else if (IsEqualIID(id, IID_IDropSource))
            *out = static_cast<IDropSource*>(this);
        else
            return *out = nullptr, E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // on the stack

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!isFileFormat(format)) return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        // Each call allocates a new block. With pUnkForRelease null, the receiver owns it and
        // frees it through ReleaseStgMedium.
        medium->hGlobal = fileList();
        medium->pUnkForRelease = nullptr;
        return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return isFileFormat(format) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (direction != DATADIR_GET) return E_NOTIMPL;
        FORMATETC format = fileFormat();
        return SHCreateStdEnumFmtEtc(1, &format, out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
        // Escape is tested first, so it cancels even if the button is released at the same moment.
        // Otherwise the drag goes on while the left button is down and drops once it is up.
        if (escape) return DRAGDROP_S_CANCEL;
        return keys & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

  private:
    ULONG references_ = 1;
};

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        Files files;
        DWORD effect = DROPEFFECT_NONE;
        // DoDragDrop runs its own message loop and returns only after the drop or the cancel, so
        // files outlives the drag.
        HRESULT result = DoDragDrop(&files, &files, DROPEFFECT_COPY, &effect);
        std::printf("drag 0x%08lX effect %lu\n", static_cast<unsigned long>(result),
                    static_cast<unsigned long>(effect));
        // Output to a pipe or file is buffered, and the program keeps running after the drag;
        // without the flush the line could stay unseen until exit.
        std::fflush(stdout);
        return 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    draggedPath = argv[1];
    // DoDragDrop needs OLE initialised on the thread that calls it, which is this one, as it also
    // runs the message loop.
    if (FAILED(OleInitialize(nullptr))) return 3;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"DropSource";
    if (!RegisterClassW(&windowClass)) return 4;
    // Top left, away from the main window, which opens centred.
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"DropSource", L"drop source",
                                  WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 120,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) return 5;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    OleUninitialize();
    return 0;
}
