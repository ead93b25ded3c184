#pragma once

// Reading files into memory: a file the user chose, whole, and a file another
// program named (a copied file), only when it is a picture file of a size a
// picture can have, and without waiting long for a path that does not answer.

#include <windows.h>

#include <string_view>

#include "image/image_bytes.h"

namespace win32 {

// The bytes of a whole file; false with the system's error when it cannot be read.
bool readWholeFile(std::wstring_view path, ImageBytes& bytes, DWORD& error);

struct PictureFileRead {
    ImageBytes bytes;  // the whole file, when read
    DWORD error = ERROR_SUCCESS;
    bool timedOut = false;  // the deadline passed first
};

// The whole of `path` when it is a file on a disk, no larger than the largest
// picture file, whose first bytes are a picture format's; no other file is
// read past those bytes. Read on a thread of its own, so that a network path
// that does not answer keeps the caller only until `deadline` (GetTickCount64),
// answering what is sent to it meanwhile; that thread's call is then cancelled
// and left to end by itself.
PictureFileRead readPictureFileBefore(std::wstring_view path, ULONGLONG deadline);

}  // namespace win32
