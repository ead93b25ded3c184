#pragma once

#include <cstddef>

// The bytes that operator new has handed out in this test program and that
// operator delete has not yet taken back (malloc's own callers not counted).
std::size_t liveHeapBytes();
