#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>

// An owned byte string: either empty (no image) or exactly one 24-bit BMP file.
// Storage is left uninitialised on allocation so that a capture can write every
// byte exactly once.
class ImageBytes {
  public:
    ImageBytes() = default;

    // Throws std::bad_alloc when the memory cannot be had.
    static ImageBytes allocate(std::size_t size) {
        std::optional<ImageBytes> image = tryAllocate(size);
        if (!image) throw std::bad_alloc();
        return std::move(*image);
    }

    // Nothing when the memory cannot be had. Bypasses operator new, so that a
    // failed image allocation never reaches the program's out-of-memory handler.
    static std::optional<ImageBytes> tryAllocate(std::size_t size) {
        ImageBytes image;
        if (size == 0) return image;
        if (allocationFailureForTesting()) return std::nullopt;
        auto* storage = static_cast<std::uint8_t*>(std::malloc(size));
        if (!storage) return std::nullopt;
        image.data_.reset(storage);
        image.size_ = size;
        return image;
    }

    // A copy of the same bytes; nothing when the memory cannot be had.
    std::optional<ImageBytes> tryCopy() const {
        std::optional<ImageBytes> copy = tryAllocate(size_);
        if (copy && size_ != 0) std::memcpy(copy->data(), data(), size_);
        return copy;
    }

    // Set by tests to make every following allocation fail.
    static bool& allocationFailureForTesting() {
        static bool fail = false;
        return fail;
    }

    ImageBytes(ImageBytes&& other) noexcept : data_(std::move(other.data_)), size_(other.size_) {
        other.size_ = 0;
    }
    ImageBytes& operator=(ImageBytes&& other) noexcept {
        data_ = std::move(other.data_);
        size_ = other.size_;
        other.size_ = 0;
        return *this;
    }
    ImageBytes(const ImageBytes&) = delete;
    ImageBytes& operator=(const ImageBytes&) = delete;

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }
    std::span<std::uint8_t> bytes() { return {data_.get(), size_}; }

    void release() {
        data_.reset();
        size_ = 0;
    }

  private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], Free> data_;
    std::size_t size_ = 0;
};
