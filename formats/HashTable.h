// The LZW string table of the GIF encoder: 8009 slots of 32 bits, each holding
// key shl 12 or code, where key = prefix code shl 8 or the next index. Slots of
// FFFFF000 or more are empty; keys never reach that range, as prefix codes stay below 4095.
#pragma once

#include <array>
#include <cstdint>

class thashtable {
 public:
  static constexpr int kSlotCount = 8009;

  thashtable() { Clear(); }

  void Clear() { slots_.fill(0xFFFFFFFFu); }
  void Insert(uint32_t key, int code) {
    int slot = 0;
    if (Find(key, slot) < 0) InsertAt(slot, key, code);
  }
  // The code stored under key; -1 when there is none.
  int Lookup(uint32_t key) const {
    int slot = 0;
    return Find(key, slot);
  }

  // The code stored under key, or -1 with slot set to the empty slot where key belongs.
  int Find(uint32_t key, int& slot) const {
    slot = HashKey(key);
    for (int probe = 0; probe < kSlotCount; ++probe) {
      const uint32_t value = slots_[slot];
      if (value >= kEmpty) return -1;
      if ((value >> 12) == key) return static_cast<int>(value & 0xFFF);
      slot = NextHashKey(slot);
    }
    return -1;
  }
  // Stores key and code in the empty slot that Find gave for key.
  void InsertAt(int slot, uint32_t key, int code) {
    if (slots_[slot] >= kEmpty) slots_[slot] = (key << 12) | (static_cast<uint32_t>(code) & 0xFFF);
  }

  static int HashKey(uint32_t key) { return static_cast<int>((key ^ (key >> 4)) % kSlotCount); }
  // The step is taken afresh from the current slot, so the probe from slot h > 0 goes to 2h mod 8009.
  static int NextHashKey(int slot) {
    const int step = slot == 0 ? 1 : kSlotCount - slot;
    const int next = slot - step;
    return next < 0 ? next + kSlotCount : next;
  }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFF000u;
  std::array<uint32_t, kSlotCount> slots_;
};
