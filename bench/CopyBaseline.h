// The common yardstick of the picture benchmarks: copying a picture's bytes once into a
// newly allocated buffer.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "platform/Bitmap.h"

inline void CopyPictureOnce(benchmark::State& state, const TBitmap& picture) {
  const size_t bytes = static_cast<size_t>(picture.RowBytes()) * picture.Height();
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes]);
    std::memcpy(copy.get(), picture.Bits(), bytes);
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
  }
}
