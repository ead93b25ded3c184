#include "platform/win32/transfer/png_encoder.h"

#include <wincodec.h>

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

// One filter for every row: against the adaptive default it gave a file
// about 7% larger in half to two thirds of the time on a desktop capture
// (benchmarks/wine/png_run.py). An encoder without the option keeps its own.
void preferSubFilter(IPropertyBag2* options) {
    PROPBAG2 option{};
    option.pstrName = const_cast<LPOLESTR>(L"FilterOption");
    VARIANT value{};
    value.vt = VT_UI1;
    value.bVal = WICPngFilterSub;
    options->Write(1, &option, &value);
}

HRESULT encodeFrame(IWICBitmapEncoder* encoder, const Bmp24View& image) {
    unique_com<IWICBitmapFrameEncode> frame;
    unique_com<IPropertyBag2> options;
    HRESULT result = encoder->CreateNewFrame(frame.put(), options.put());
    if (FAILED(result)) return result;
    if (options) preferSubFilter(options.get());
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

HRESULT encode(const Bmp24View& image, std::vector<std::uint8_t>& out) {
    // Version 1 by name: in newer headers the plain name means version 2, which
    // Windows 7 lacks without its platform update.
    unique_com<IWICImagingFactory> factory;
    HRESULT result = ::CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IWICImagingFactory, factory.putVoid());
    if (FAILED(result)) return result;
    unique_stream stream;
    if (FAILED(result = ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) return result;
    unique_com<IWICBitmapEncoder> encoder;
    result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put());
    if (FAILED(result)) return result;
    if (FAILED(result = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache))) return result;
    if (FAILED(result = encodeFrame(encoder.get(), image))) return result;
    if (FAILED(result = encoder->Commit())) return result;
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

}  // namespace win32
