/*
 * Turns the bytes of a picture file into one BMP held in memory, by way of WIC. decodePicture
 * checks the input length and enters a COM apartment; decodeFirstFrame then links stream, decoder,
 * frame and converter, each reading from the one before, and pulls the pixels through in one copy.
 * The size rule is asked between opening the frame and allocating pixels, so a refused picture
 * costs no pixel buffer.
 */
#include "platform/win32/transfer/image_decoder.h"

#include <wincodec.h>

#include "image/decoded_pixels.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

// The decoder of `claimed` preferring Microsoft's own, or whichever recognises
// the bytes.
HRESULT createDecoder(IWICImagingFactory& factory, IWICStream& stream, PictureFormat claimed,
                      unique_com<IWICBitmapDecoder>& decoder) {
    if (claimed == PictureFormat::any)
        return factory.CreateDecoderFromStream(&stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                               decoder.put());
    // `any` has returned above, so whatever is not png here is read as bmp; a new PictureFormat
    // value would need its own case.
    const GUID& container =
        claimed == PictureFormat::png ? GUID_ContainerFormatPng : GUID_ContainerFormatBmp;
    HRESULT result = factory.CreateDecoder(container, &GUID_VendorMicrosoftBuiltIn, decoder.put());
    if (FAILED(result)) return result;
    // A decoder made by container format is not yet tied to any data, so it must be given the
    // stream before GetFrame.
    return decoder->Initialize(&stream, WICDecodeMetadataCacheOnDemand);
}

HRESULT decodeFirstFrame(std::span<const std::uint8_t> file, PictureFormat claimed,
                         DecodeResult& out) {
    // Version 1 by name, which Windows 7 has.
    unique_com<IWICImagingFactory> factory;
    HRESULT result = ::CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IWICImagingFactory, factory.putVoid());
    if (FAILED(result)) return result;
    unique_com<IWICStream> stream;
    if (FAILED(result = factory->CreateStream(stream.put()))) return result;
    // The stream reads the caller's memory in place, so `file` must outlive the whole decoding.
    // The cast of the size loses nothing because decodePicture has refused longer input.
    result = stream->InitializeFromMemory(const_cast<BYTE*>(file.data()),
                                          static_cast<DWORD>(file.size()));
    if (FAILED(result)) return result;
    unique_com<IWICBitmapDecoder> decoder;
    if (FAILED(result = createDecoder(*factory.get(), *stream.get(), claimed, decoder)))
        return result;
    unique_com<IWICBitmapFrameDecode> frame;
    if (FAILED(result = decoder->GetFrame(0, frame.put()))) return result;
    UINT width = 0, height = 0;
    if (FAILED(result = frame->GetSize(&width, &height))) return result;
    // Stored before the rule is asked, so that a refusal can still tell which size was refused.
    out.size = {width, height};
    if (!pictureSizeFits(out.size)) return kPictureSizeRefused;
    unique_com<IWICFormatConverter> converter;
    if (FAILED(result = factory->CreateFormatConverter(converter.put()))) return result;
    result = converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0, WICBitmapPaletteTypeCustom);
    if (FAILED(result)) return result;
    static_assert(4 * kLargestPicturePixels <= 0xFFFFFFFFu, "CopyPixels counts in a UINT");
    // Four bytes a pixel with no padding: 1920x1080 gives a stride of 7,680 and a buffer of
    // 8,294,400 bytes. Widening first keeps the product out of 32-bit arithmetic.
    const std::size_t stride = 4 * std::size_t{width};
    std::optional<ImageBytes> pixels = ImageBytes::tryAllocate(stride * height);
    if (!pixels) return E_OUTOFMEMORY;
    result = converter->CopyPixels(nullptr, static_cast<UINT>(stride),
                                   static_cast<UINT>(pixels->size()), pixels->data());
    if (FAILED(result)) return result;
    BgraPixels bgra{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), stride,
                    pixels->bytes()};
    std::optional<ImageBytes> bmp = bmpFromBgra(bgra, pictureFileOrientation(file));
    if (!bmp) return E_OUTOFMEMORY;
    out.image = std::move(*bmp);
    return S_OK;
}

}  // namespace

DecodeResult decodePicture(std::span<const std::uint8_t> file, PictureFormat claimed) {
    DecodeResult decoded;
    if (file.size() > 0xFFFFFFFFu) {  // a memory stream counts in a DWORD
        decoded.error = HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
        return decoded;
    }
    // Must outlive every WIC object; those are locals of decodeFirstFrame and so are released
    // before this leaves COM.
    unique_com_apartment apartment;
    if (!apartment.usable()) {
        decoded.error = apartment.result();
        return decoded;
    }
    decoded.error = decodeFirstFrame(file, claimed, decoded);
    // Only the image is dropped on failure; the size stays for the caller's message.
    if (FAILED(decoded.error)) decoded.image.release();
    return decoded;
}

}  // namespace win32
