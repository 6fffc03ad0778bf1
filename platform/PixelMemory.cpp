// TPixelMemory: uncleared pixel storage, huge pages for large blocks.
#include "platform/PixelMemory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
// Below this a block is left to the allocator as it comes.
constexpr size_t kHugePageThreshold = 4 * kHugePage;
}  // namespace

TPixelMemory::TPixelMemory(size_t size) {
  if (size == 0) return;
  void* block = nullptr;
  if (size >= kHugePageThreshold) {
    if (::posix_memalign(&block, kHugePage, size) != 0) block = nullptr;
    // A kernel without transparent huge pages refuses the advice; the block works as it is.
    if (block) ::madvise(block, size, MADV_HUGEPAGE);
  } else {
    block = std::malloc(size);
  }
  if (!block) throw std::bad_alloc();
  data_.reset(static_cast<uint8_t*>(block));
  size_ = size;
}

void TPixelMemory::TFree::operator()(uint8_t* block) const noexcept { std::free(block); }
