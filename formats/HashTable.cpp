// The LZW string table of the GIF encoder.
#include "formats/HashTable.h"

#include <cstring>

// Filling each byte with 0xFF makes every slot 0xFFFFFFFF, which is not below kEmpty and so reads
// as an empty slot.
void thashtable::Clear() { std::memset(slots_.data(), 0xFF, slots_.size() * sizeof(uint32_t)); }

void thashtable::Insert(uint32_t key, int code) {
  int slot = HashKey(key);
  for (int probe = 0; probe < kSlotCount; ++probe) {
    if (slots_[slot] >= kEmpty) {
      slots_[slot] = (key << 12) | (static_cast<uint32_t>(code) & 0xFFF);
      return;
    }
    slot = NextHashKey(slot);
  }
}
