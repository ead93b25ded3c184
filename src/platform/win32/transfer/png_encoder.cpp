#include "platform/win32/transfer/png_encoder.h"

#include <wincodec.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

using unique_stream = unique_com<IStream>;

// The stream's whole content, which the encoder has just written.
HRESULT copyStream(IStream* stream, std::vector<std::uint8_t>& out) {
    HGLOBAL memory = nullptr;
    HRESULT result = ::GetHGlobalFromStream(stream, &memory);
    if (FAILED(result)) return result;
    STATSTG stat{};
    if (FAILED(result = stream->Stat(&stat, STATFLAG_NONAME))) return result;
    unique_global_lock lock(memory);
    if (!lock.data()) return HRESULT_FROM_WIN32(::GetLastError());
    auto* first = static_cast<const std::uint8_t*>(lock.data());
    out.assign(first, first + stat.cbSize.QuadPart);
    return S_OK;
}

// WIC takes rows top first; the BMP keeps them bottom first.
HRESULT writeRows(IWICBitmapFrameEncode* frame, const Bmp24View& image) {
    const UINT rowBytes = static_cast<UINT>(image.width) * 3;
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.bottomRow + image.stride * (image.height - 1 - y);
        HRESULT result = frame->WritePixels(1, rowBytes, rowBytes, const_cast<BYTE*>(row));
        if (FAILED(result)) return result;
    }
    return S_OK;
}

// One filter for every row, each byte less the one above: screen content
// repeats down the page (flat areas, runs of text). Against Sub, the filter
// before, under Wine at 1920x30,000 it took 0.78 of the time on a desktop
// capture and 0.96 on a text page for files 1% larger and 4% smaller, and
// against the adaptive default 0.53 and 0.70 (the README's long capture save).
// An encoder without the option keeps its own.
void preferUpFilter(IPropertyBag2* options) {
    PROPBAG2 option{};
    option.pstrName = const_cast<LPOLESTR>(L"FilterOption");
    VARIANT value{};
    value.vt = VT_UI1;
    value.bVal = WICPngFilterUp;
    options->Write(1, &option, &value);
}

HRESULT encodeFrame(IWICBitmapEncoder* encoder, const Bmp24View& image) {
    unique_com<IWICBitmapFrameEncode> frame;
    unique_com<IPropertyBag2> options;
    HRESULT result = encoder->CreateNewFrame(frame.put(), options.put());
    if (FAILED(result)) return result;
    if (options) preferUpFilter(options.get());
    if (FAILED(result = frame->Initialize(options.get()))) return result;
    if (FAILED(result = frame->SetSize(image.width, image.height))) return result;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (FAILED(result = frame->SetPixelFormat(&format))) return result;
    // The encoder may only offer another layout, which would not be lossless here.
    if (!::IsEqualGUID(format, GUID_WICPixelFormat24bppBGR))
        return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    if (FAILED(result = writeRows(frame.get(), image))) return result;
    return frame->Commit();
}

// A stream over the file being written: writes go on to it, seeks move in it.
// It lives on the stack of the one encoding, which releases it before return.
class FileSinkStream final : public IStream {
  public:
    explicit FileSinkStream(FileSink& file) : file_(file) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (!out) return E_POINTER;
        if (::IsEqualIID(id, IID_IUnknown) || ::IsEqualIID(id, IID_ISequentialStream) ||
            ::IsEqualIID(id, IID_IStream)) {
            *out = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

    HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG* read) override {
        if (read) *read = 0;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* written) override {
        if (written) *written = 0;
        DWORD error = file_.write({static_cast<const std::uint8_t*>(data), size});
        if (error != ERROR_SUCCESS) return HRESULT_FROM_WIN32(error);
        if (written) *written = size;
        position_ += size;
        end_ = std::max(end_, position_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER distance, DWORD origin,
                                   ULARGE_INTEGER* position) override {
        ULARGE_INTEGER moved{};
        if (!file_.seek(distance, origin, &moved)) return HRESULT_FROM_WIN32(::GetLastError());
        position_ = moved.QuadPart;
        if (position) *position = moved;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                     ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (!stat) return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = end_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }

  private:
    FileSink& file_;
    ULONG references_ = 1;
    ULONGLONG position_ = 0;
    ULONGLONG end_ = 0;
};

HRESULT encodeInto(IStream* stream, const Bmp24View& image) {
    // Version 1 by name: in newer headers the plain name means version 2, which
    // Windows 7 lacks without its platform update.
    unique_com<IWICImagingFactory> factory;
    HRESULT result = ::CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IWICImagingFactory, factory.putVoid());
    if (FAILED(result)) return result;
    unique_com<IWICBitmapEncoder> encoder;
    result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put());
    if (FAILED(result)) return result;
    if (FAILED(result = encoder->Initialize(stream, WICBitmapEncoderNoCache))) return result;
    if (FAILED(result = encodeFrame(encoder.get(), image))) return result;
    return encoder->Commit();
}

HRESULT encode(const Bmp24View& image, std::vector<std::uint8_t>& out) {
    unique_stream stream;
    HRESULT result = ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    if (FAILED(result)) return result;
    if (FAILED(result = encodeInto(stream.get(), image))) return result;
    return copyStream(stream.get(), out);
}

}  // namespace

PngResult encodePng24(const Bmp24View& image) {
    PngResult png;
    unique_com_apartment apartment;
    if (!apartment.usable()) {
        png.error = apartment.result();
        return png;
    }
    png.error = encode(image, png.bytes);
    if (FAILED(png.error)) png.bytes.clear();
    return png;
}

HRESULT encodePng24To(const Bmp24View& image, FileSink& file) {
    unique_com_apartment apartment;
    if (!apartment.usable()) return apartment.result();
    FileSinkStream stream(file);
    return encodeInto(&stream, image);
}

}  // namespace win32
