// TPixelMemory: uncleared pixel storage.
#include "platform/PixelMemory.h"

#include <cstdlib>
#include <new>

TPixelMemory::TPixelMemory(size_t size) {
  if (size == 0) return;
  void* block = std::malloc(size);
  if (!block) throw std::bad_alloc();
  data_.reset(static_cast<uint8_t*>(block));
  size_ = size;
}

void TPixelMemory::TFree::operator()(uint8_t* block) const noexcept { std::free(block); }
