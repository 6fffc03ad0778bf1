// TPixelMemory: the storage of a bitmap's pixels. It is not cleared when it is made, since
// every bitmap writes its pixels before it reads them; large blocks ask the kernel for huge
// pages, so that the first touch of a big picture takes a few hundred faults, not tens of
// thousands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class TPixelMemory {
 public:
  TPixelMemory() = default;
  // size bytes whose content is unspecified; throws std::bad_alloc when they cannot be had.
  explicit TPixelMemory(size_t size);

  uint8_t* Data() { return data_.get(); }
  const uint8_t* Data() const { return data_.get(); }
  size_t Size() const { return size_; }
  void Swap(TPixelMemory& other) noexcept {
    data_.swap(other.data_);
    std::swap(size_, other.size_);
  }

 private:
  struct TFree {
    void operator()(uint8_t* block) const noexcept;
  };
  std::unique_ptr<uint8_t, TFree> data_;
  size_t size_ = 0;
};
