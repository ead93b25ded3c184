/*
 * Gives C++ the binary shape of the system's text recognition objects, so that a virtual call
 * lands in the right vtable slot. The path runs from the engine statics to an engine, from the
 * bitmap factory through a locked buffer to its bytes, and from an asynchronous operation to a
 * result, its lines and their words. iidOf ties an interface type to the GUID that QueryInterface
 * or activation needs. Method order and signatures are the contract: IInspectable takes slots 0 to
 * 5, so the first method declared after it is slot 6.
 */
#pragma once

// The Windows Runtime interfaces that text recognition goes through, declared
// here because MinGW ships no headers for them. Each is taken from the Windows
// metadata (Windows.Media.Ocr.winmd, Windows.Graphics.Imaging.winmd,
// Windows.Foundation.winmd, Windows.Globalization.winmd): its IID, and its
// methods in metadata order after IInspectable's. The IIDs of the generic
// ones (IAsyncOperation<OcrResult>, its handler, the IVectorViews) follow from
// the parameterized-interface rule, which a test checks.

#include <windows.h>

#include <asyncinfo.h>
#include <hstring.h>
#include <inspectable.h>

namespace win32::winrt {

// Filled in by the system through a pointer, so the four floats must keep this order and stay 16
// bytes without padding.
struct Rect {
    float x;
    float y;
    float width;
    float height;
};

// Goes by value into remove_Closed, so its size of 8 bytes is part of that call's signature.
struct EventRegistrationToken {
    INT64 value;
};

// Windows.Graphics.Imaging
enum class BitmapPixelFormat : INT32 { bgra8 = 87 };
enum class BitmapAlphaMode : INT32 { premultiplied = 0, straight = 1, ignore = 2 };
// Tells LockBuffer what the holder will do with the pixels; the band bitmaps are locked with
// write, since they are only filled.
enum class BitmapBufferAccessMode : INT32 { read = 0, readWrite = 1, write = 2 };

// Places a plane within a locked buffer: startIndex and stride count bytes, width and height count
// pixels. Row r begins at startIndex + r * stride, so with startIndex 0 and stride 400, row 2
// begins at byte 800.
struct BitmapPlaneDescription {
    INT32 startIndex;
    INT32 width;
    INT32 height;
    INT32 stride;
};

// Fits elements that are interfaces, which come back as pointers; a view of plain values would
// need Element* as its out parameter.
template <typename Element>
struct IVectorView : IInspectable {
    // The item arrives with a reference that the caller must release.
    virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, Element** item) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) = 0;
    virtual HRESULT STDMETHODCALLTYPE IndexOf(Element* item, UINT32* index, boolean* found) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMany(UINT32 start, UINT32 capacity, Element** items,
                                              UINT32* actual) = 0;
};

// Windows.Foundation.IReference<double>, only passed on.
struct IReferenceOfDouble : IInspectable {};

struct ILanguage : IInspectable {
    // The caller owns the returned HSTRING and must delete it, as with the other string getters
    // here.
    virtual HRESULT STDMETHODCALLTYPE get_LanguageTag(HSTRING* tag) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DisplayName(HSTRING* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NativeName(HSTRING* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Script(HSTRING* script) = 0;
};

struct ILanguageFactory : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CreateLanguage(HSTRING tag, ILanguage** language) = 0;
};

// The bounds are in pixels of the bitmap that was recognized, which for a band is not the same as
// a position in the whole picture.
struct IOcrWord : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_BoundingRect(Rect* bounds) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) = 0;
};

// A line has no rectangle of its own; its extent has to be worked out from the bounds of its
// words.
struct IOcrLine : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Words(IVectorView<IOcrWord>** words) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) = 0;
};

struct IOcrResult : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Lines(IVectorView<IOcrLine>** lines) = 0;
    // Must stay declared between its neighbours even when no angle is wanted: without it get_Text
    // would move from slot 8 to slot 7.
    virtual HRESULT STDMETHODCALLTYPE get_TextAngle(IReferenceOfDouble** angle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) = 0;
};

// Declared ahead because the handler's Invoke takes the operation and the operation's
// put_Completed takes the handler.
struct IAsyncOperationOfOcrResult;

// A delegate: IUnknown's three methods, then Invoke.
struct IAsyncOperationCompletedHandlerOfOcrResult : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperationOfOcrResult* operation,
                                             AsyncStatus status) = 0;
};

// Status, error code and cancelling belong to IAsyncInfo, a separate interface of the same object
// that is reached by QueryInterface.
struct IAsyncOperationOfOcrResult : IInspectable {
    // Accepts a handler once per operation. If the operation has already completed, the handler is
    // still called, so setting it after the start loses nothing.
    virtual HRESULT STDMETHODCALLTYPE
    put_Completed(IAsyncOperationCompletedHandlerOfOcrResult* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_Completed(IAsyncOperationCompletedHandlerOfOcrResult** handler) = 0;
    // Valid once the operation has completed; for one that failed it returns the failure, which
    // lets a caller do without the status given to Invoke.
    virtual HRESULT STDMETHODCALLTYPE GetResults(IOcrResult** result) = 0;
};

struct IMemoryBufferReference : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Capacity(UINT32* capacity) = 0;
    // The handler is typed as plain IUnknown because no delegate type is declared for it here; a
    // pointer is a pointer to the ABI, so the slot keeps its shape.
    virtual HRESULT STDMETHODCALLTYPE add_Closed(IUnknown* handler,
                                                 EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_Closed(EventRegistrationToken token) = 0;
};

// Not a runtime interface: plain COM, reached from a buffer reference.
struct IMemoryBufferByteAccess : IUnknown {
    // The bytes are borrowed: they belong to the buffer reference and must not be used after it is
    // closed, nor freed by the caller.
    virtual HRESULT STDMETHODCALLTYPE GetBuffer(BYTE** bytes, UINT32* capacity) = 0;
};

// Another face of the bitmap buffer object, reached by QueryInterface from IBitmapBuffer.
struct IMemoryBuffer : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CreateReference(IMemoryBufferReference** reference) = 0;
};

// Lets go of the resource at once, whereas Release does so only when the last reference is gone.
struct IClosable : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

struct IBitmapBuffer : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetPlaneCount(INT32* count) = 0;
    // Planes count from 0; bgra8 keeps its four channels together and so has just plane 0.
    virtual HRESULT STDMETHODCALLTYPE GetPlaneDescription(INT32 index,
                                                          BitmapPlaneDescription* plane) = 0;
};

struct ISoftwareBitmap : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_BitmapPixelFormat(BitmapPixelFormat* format) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BitmapAlphaMode(BitmapAlphaMode* mode) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PixelWidth(INT32* width) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PixelHeight(INT32* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(boolean* readOnly) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DpiX(double dpi) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DpiX(double* dpi) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DpiY(double dpi) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DpiY(double* dpi) = 0;
    // Nine methods come before this one, which puts it in slot 15. The DPI accessors above hold
    // their places for its sake. The bitmap stays locked until the buffer is closed or released.
    virtual HRESULT STDMETHODCALLTYPE LockBuffer(BitmapBufferAccessMode mode,
                                                 IBitmapBuffer** buffer) = 0;
};

struct ISoftwareBitmapFactory : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Create(BitmapPixelFormat format, INT32 width, INT32 height,
                                             ISoftwareBitmap** bitmap) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateWithAlpha(BitmapPixelFormat format, INT32 width,
                                                      INT32 height, BitmapAlphaMode alpha,
                                                      ISoftwareBitmap** bitmap) = 0;
};

// The instance side of the engine. RecognizeAsync returns before the text is known and hands back
// the operation to wait on.
struct IOcrEngine : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE RecognizeAsync(ISoftwareBitmap* bitmap,
                                                     IAsyncOperationOfOcrResult** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RecognizerLanguage(ILanguage** language) = 0;
};

// The class side of the engine, obtained from the activation factory without creating an engine.
struct IOcrEngineStatics : IInspectable {
    // The largest width or height in pixels that a bitmap given to RecognizeAsync may have; a
    // larger picture has to be cut up.
    virtual HRESULT STDMETHODCALLTYPE get_MaxImageDimension(UINT32* dimension) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_AvailableRecognizerLanguages(IVectorView<ILanguage>** languages) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsLanguageSupported(ILanguage* language,
                                                          boolean* supported) = 0;
    // Can succeed and still give a null engine when the language has no recognizer, so callers
    // must test the pointer as well as the HRESULT. The same goes for the next method.
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromLanguage(ILanguage* language,
                                                            IOcrEngine** engine) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromUserProfileLanguages(IOcrEngine** engine) = 0;
};

// The IID of each, and the runtime class names.
template <typename Interface>
inline constexpr GUID iidOf{};

// Specializes iidOf for one type, so that callers name the interface and do not repeat its GUID.
// The preprocessor splits arguments at commas: IVectorView<IOcrLine> passes as one, but a template
// with two arguments would need an alias.
#define HUYOUXING_WINRT_IID(Interface, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7) \
    template <>                                                                    \
    inline constexpr GUID iidOf<Interface>{d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}};

HUYOUXING_WINRT_IID(IOcrEngineStatics, 0x5bffa85a, 0x3384, 0x3540, 0x99, 0x40, 0x69, 0x91, 0x20,
                    0xd4, 0x28, 0xa8)
HUYOUXING_WINRT_IID(IOcrEngine, 0x5a14bc41, 0x5b76, 0x3140, 0xb6, 0x80, 0x88, 0x25, 0x56, 0x26,
                    0x83, 0xac)
HUYOUXING_WINRT_IID(IOcrResult, 0x9bd235b2, 0x175b, 0x3d6a, 0x92, 0xe2, 0x38, 0x8c, 0x20, 0x6e,
                    0x2f, 0x63)
HUYOUXING_WINRT_IID(IOcrLine, 0x0043a16f, 0xe31f, 0x3a24, 0x89, 0x9c, 0xd4, 0x44, 0xbd, 0x08, 0x81,
                    0x24)
HUYOUXING_WINRT_IID(IOcrWord, 0x3c2a477a, 0x5cd9, 0x3525, 0xba, 0x2a, 0x23, 0xd1, 0xe0, 0xa6, 0x8a,
                    0x1d)
HUYOUXING_WINRT_IID(IAsyncOperationOfOcrResult, 0xc7d7118e, 0xae36, 0x59c0, 0xac, 0x76, 0x7b, 0xad,
                    0xee, 0x71, 0x1c, 0x8b)
HUYOUXING_WINRT_IID(IAsyncOperationCompletedHandlerOfOcrResult, 0x989c1371, 0x444a, 0x5e7e, 0xb1,
                    0x97, 0x9e, 0xaa, 0xf9, 0xd2, 0x82, 0x9a)
HUYOUXING_WINRT_IID(IVectorView<IOcrLine>, 0x60c76eac, 0x8875, 0x5ddb, 0xa1, 0x9b, 0x65, 0xa3, 0x93,
                    0x62, 0x79, 0xea)
HUYOUXING_WINRT_IID(IVectorView<IOcrWord>, 0x805a60c7, 0xdf4f, 0x527c, 0x86, 0xb2, 0xe2, 0x9e, 0x43,
                    0x9a, 0x83, 0xd2)
HUYOUXING_WINRT_IID(IVectorView<ILanguage>, 0x144b0f3d, 0x2d59, 0x5dd2, 0xb0, 0x12, 0x90, 0x8e,
                    0xc3, 0xe0, 0x64, 0x35)
HUYOUXING_WINRT_IID(ISoftwareBitmapFactory, 0xc99feb69, 0x2d62, 0x4d47, 0xa6, 0xb3, 0x4f, 0xdb,
                    0x6a, 0x07, 0xfd, 0xf8)
HUYOUXING_WINRT_IID(ISoftwareBitmap, 0x689e0708, 0x7eef, 0x483f, 0x96, 0x3f, 0xda, 0x93, 0x88, 0x18,
                    0xe0, 0x73)
HUYOUXING_WINRT_IID(IBitmapBuffer, 0xa53e04c4, 0x399c, 0x438c, 0xb2, 0x8f, 0xa6, 0x3a, 0x6b, 0x83,
                    0xd1, 0xa1)
HUYOUXING_WINRT_IID(IMemoryBuffer, 0xfbc4dd2a, 0x245b, 0x11e4, 0xaf, 0x98, 0x68, 0x94, 0x23, 0x26,
                    0x0c, 0xf8)
HUYOUXING_WINRT_IID(IMemoryBufferReference, 0xfbc4dd29, 0x245b, 0x11e4, 0xaf, 0x98, 0x68, 0x94,
                    0x23, 0x26, 0x0c, 0xf8)
HUYOUXING_WINRT_IID(IMemoryBufferByteAccess, 0x5b0d3235, 0x4dba, 0x4d44, 0x86, 0x5e, 0x8f, 0x1d,
                    0x0e, 0x4f, 0xd0, 0x4d)
HUYOUXING_WINRT_IID(IClosable, 0x30d5a829, 0x7fa4, 0x4026, 0x83, 0xbb, 0xd7, 0x5b, 0xae, 0x4e, 0xa9,
                    0x9e)
HUYOUXING_WINRT_IID(ILanguageFactory, 0x9b0252ac, 0x0c27, 0x44f8, 0xb7, 0x92, 0x97, 0x93, 0xfb,
                    0x66, 0xc6, 0x3e)
HUYOUXING_WINRT_IID(ILanguage, 0xea79a752, 0xf7c2, 0x4265, 0xb1, 0xbd, 0xc4, 0xde, 0xc4, 0xe4, 0xf0,
                    0x80)

#undef HUYOUXING_WINRT_IID

inline constexpr wchar_t kOcrEngineClass[] = L"Windows.Media.Ocr.OcrEngine";
// The class whose factory is asked for ISoftwareBitmapFactory.
inline constexpr wchar_t kSoftwareBitmapClass[] = L"Windows.Graphics.Imaging.SoftwareBitmap";
inline constexpr wchar_t kLanguageClass[] = L"Windows.Globalization.Language";

}  // namespace win32::winrt
