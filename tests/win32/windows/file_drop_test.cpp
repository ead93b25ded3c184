// Files dropped on the main window, under Wine, with the window's drop target
// driven directly as OLE would and a data object that counts its references:
// a drop's file reaches the window when its message is handled, names in
// either encoding; a window destroyed with a drop still posted leaves nothing
// held; a file list handed in another medium than asked for is refused.

#include <windows.h>

#include <gtest/gtest.h>
#include <ole2.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../support/file_drop_block.h"
#include "import_redirect.h"
#include "main_window/current_picture.h"
#include "main_window/main_window.h"
#include "message_box_answerer.h"
#include "overlay/selection_state.h"
#include "platform/operations.h"
#include "platform/win32/foundation/open_windows.h"
#include "screen_pixels.h"

namespace {

using test_screen::MessageBoxAnswerer;

HWND mainHwnd() {
    return win32::windowHandle(MainWindow);
}

// The drop target the window registered, as OLE would be handed it.
IDropTarget* registered = nullptr;
using RegisterCall = HRESULT(WINAPI*)(HWND, IDropTarget*);
RegisterCall realRegister = nullptr;

HRESULT WINAPI recordingRegisterDragDrop(HWND window, IDropTarget* target) {
    registered = target;
    return realRegister(window, target);
}

// What a drop source hands over: one CF_HDROP block, in the memory asked for
// or in another medium; every reference counted.
class CountingDataObject final : public IDataObject {
  public:
    enum class Medium { memory, stream, file };
    CountingDataObject(test_drop::Bytes block, Medium medium = Medium::memory)
        : block_(std::move(block)), medium_(medium) {}

    ULONG references = 1;
    int mediaReleased = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (::IsEqualIID(id, IID_IUnknown) || ::IsEqualIID(id, IID_IDataObject)) {
            *out = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        medium->pUnkForRelease = &releaser_;
        releaser_.owner = this;
        if (medium_ == Medium::file) {
            // A file's name in task memory, which holds the block's bytes: read
            // as the memory asked for, it would give the block's names.
            void* name = ::CoTaskMemAlloc(block_.size());
            if (!name) return E_OUTOFMEMORY;
            std::memcpy(name, block_.data(), block_.size());
            medium->tymed = TYMED_FILE;
            medium->lpszFileName = static_cast<LPOLESTR>(name);
            return S_OK;
        }
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, block_.size());
        if (!memory) return E_OUTOFMEMORY;
        std::memcpy(::GlobalLock(memory), block_.data(), block_.size());
        ::GlobalUnlock(memory);
        if (medium_ == Medium::stream) {
            if (FAILED(::CreateStreamOnHGlobal(memory, TRUE, &stream_))) return E_OUTOFMEMORY;
            stream_->AddRef();  // kept, to see that the reader gives its own back
            medium->tymed = TYMED_ISTREAM;
            medium->pstm = stream_;
            medium->pUnkForRelease = nullptr;
            return S_OK;
        }
        // Released through pUnkForRelease, so ReleaseStgMedium frees nothing of it.
        held_.push_back(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        return S_OK;
    }
    // The references to the stream handed out, besides this object's own.
    ULONG streamHeldElsewhere() {
        if (!stream_) return 0;
        stream_->AddRef();
        return stream_->Release() - 1;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return format && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL)
                   ? S_OK
                   : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

    ~CountingDataObject() {
        for (HGLOBAL memory : held_) ::GlobalFree(memory);
        if (stream_) stream_->Release();
    }

  private:
    struct Releaser final : IUnknown {
        CountingDataObject* owner = nullptr;
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
        ULONG STDMETHODCALLTYPE Release() override {
            ++owner->mediaReleased;
            return 1;
        }
    };

    test_drop::Bytes block_;
    Medium medium_;
    Releaser releaser_;
    std::vector<HGLOBAL> held_;
    IStream* stream_ = nullptr;
};

class FileDrop : public testing::Test {
  protected:
    void SetUp() override {
        initSelectionState();
        registered = nullptr;
        redirect_ = std::make_unique<test_imports::Redirect<RegisterCall>>(
            "ole32.dll", "RegisterDragDrop", recordingRegisterDragDrop);
        ASSERT_TRUE(redirect_->active());
        realRegister = redirect_->original;
        loadWindow(MainWindow);
        test_screen::pumpMessages();
        ASSERT_NE(registered, nullptr);
    }
    void TearDown() override {
        if (HWND main = mainHwnd()) ::SendMessageW(main, WM_CLOSE, 0, 0);
        test_screen::pumpMessages();
        releaseCurrentPicture();
        releaseSelectionState();
        redirect_.reset();
    }

    // Drags `data` over the window and lets go, as OLE does; the effect given.
    DWORD drop(IDataObject* data) {
        POINTL point{10, 10};
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        registered->DragEnter(data, MK_LBUTTON, point, &effect);
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        registered->Drop(data, 0, point, &effect);
        return effect;
    }

    std::unique_ptr<test_imports::Redirect<RegisterCall>> redirect_;
};

// The file reaches the window's handler, which says it cannot open it.
TEST_F(FileDrop, TheDroppedFileIsOpenedOnceItsMessageIsHandled) {
    const struct {
        const char* name;
        test_drop::Bytes block;
        std::wstring path;
    } cases[] = {
        {"wide names", test_drop::wideBlock({u"C:\\no-such\\dropped.png", u"C:\\second.png"}),
         L"C:\\no-such\\dropped.png"},
        {"ANSI names",
         test_drop::joined(test_drop::header(20, false),
                           test_drop::ansiNames({"C:\\no-such\\ansi.png"})),
         L"C:\\no-such\\ansi.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxAnswerer answerer;
        CountingDataObject data(c.block);
        EXPECT_EQ(drop(&data), static_cast<DWORD>(DROPEFFECT_COPY));
        EXPECT_TRUE(answerer.answered().empty()) << "nothing opens before the drop has ended";
        test_screen::pumpMessages();
        std::vector<MessageBoxAnswerer::Answered> answered;
        for (int i = 0; i < 250 && answered.empty(); ++i) {
            ::Sleep(20);
            answered = answerer.answered();
        }
        ASSERT_EQ(answered.size(), 1u);
        EXPECT_NE(answered[0].text.find(c.path), std::wstring::npos) << answered[0].text.c_str();
        EXPECT_EQ(data.references, 1u);
        EXPECT_EQ(data.mediaReleased, 1);
    }
}

TEST_F(FileDrop, AWindowDestroyedWithADropPostedHoldsNothing) {
    MessageBoxAnswerer answerer;
    CountingDataObject data(test_drop::wideBlock({u"C:\\no-such\\dropped.png"}));
    registered->AddRef();  // to see whether anyone else still holds it
    EXPECT_EQ(drop(&data), static_cast<DWORD>(DROPEFFECT_COPY));
    ASSERT_TRUE(::DestroyWindow(mainHwnd()));  // the posted drop is discarded with it
    test_screen::pumpMessages();
    EXPECT_EQ(data.references, 1u);
    EXPECT_EQ(data.mediaReleased, 1);
    EXPECT_EQ(registered->Release(), 0u) << "the drop target is still held";
    EXPECT_TRUE(answerer.answered().empty());
}

TEST_F(FileDrop, AFileListInAnotherMediumIsRefused) {
    using Medium = CountingDataObject::Medium;
    for (Medium medium : {Medium::stream, Medium::file}) {
        SCOPED_TRACE(medium == Medium::stream ? "a stream" : "a file");
        MessageBoxAnswerer answerer;
        CountingDataObject data(test_drop::wideBlock({u"C:\\no-such\\dropped.png"}), medium);
        EXPECT_EQ(drop(&data), static_cast<DWORD>(DROPEFFECT_NONE));
        test_screen::pumpMessages();
        ::Sleep(200);
        EXPECT_TRUE(answerer.answered().empty());
        // Given back all the same.
        EXPECT_EQ(data.streamHeldElsewhere(), 0u);
        EXPECT_EQ(data.mediaReleased, medium == Medium::file ? 1 : 0);
        EXPECT_EQ(data.references, 1u);
    }
}

}  // namespace
