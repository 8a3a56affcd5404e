// Memory for one large job that reads, converts or parses tens of megabytes
// at once. On Linux it is an anonymous mapping advised for transparent huge
// pages: filling it costs one page fault per 2 MB instead of one per 4 kB,
// which on a virtual machine is most of what a fresh hundred megabytes cost.
// Elsewhere it is plain heap memory. Its content starts undefined.
#pragma once

#include <cstddef>

namespace velorin {

class LargeBlock {
  public:
    LargeBlock() = default;
    // Throws std::bad_alloc when the system has no room for it.
    explicit LargeBlock(std::size_t bytes);
    ~LargeBlock();
    LargeBlock(LargeBlock&& other) noexcept;
    LargeBlock& operator=(LargeBlock&& other) noexcept;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    char* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    void release() noexcept;

    char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace velorin
