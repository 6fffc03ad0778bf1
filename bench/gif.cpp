// Speed of the GIF writer and reader on a 3000 x 2000 picture in memory, each as a ratio to
// copying the picture's bytes once into a newly allocated buffer. Two pictures are written:
// one of 254 colours (stored exactly) and a photograph-like one (smooth shading with grain,
// hundreds of thousands of colours, so the palette pass quantises it). A table of the ratios
// and their targets follows Google Benchmark's own output.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>

#include "bench/BestTimes.h"
#include "bench/CopyBaseline.h"
#include "bench/RatioTable.h"
#include "formats/gif/GifReader.h"
#include "formats/gif/GifWriter.h"
#include "platform/Bitmap.h"

namespace {
constexpr int kWidth = 3000;
constexpr int kHeight = 2000;
constexpr char kBaseline[] = "CopyIntoNewBuffer";

// Bands and blocks of 254 colours, white among them.
TBitmap& FewColourPicture() {
  static TBitmap picture(kWidth, kHeight);
  static const bool painted = [] {
    for (int y = 0; y < kHeight; ++y) {
      uint8_t* pixel = picture.ScanLine(y);
      for (int x = 0; x < kWidth; ++x, pixel += 3) {
        const int colour = (x / 40 + (y / 25) * 7) % 254;
        pixel[0] = static_cast<uint8_t>(colour * 37);
        pixel[1] = static_cast<uint8_t>(colour);
        pixel[2] = static_cast<uint8_t>(255 - colour / 2);
      }
    }
    return true;
  }();
  (void)painted;
  return picture;
}

// Smooth shading in all three channels with a little grain on top.
TBitmap& PhotoLikePicture() {
  static TBitmap picture(kWidth, kHeight);
  static const bool painted = [] {
    uint32_t grain = 12345;
    for (int y = 0; y < kHeight; ++y) {
      uint8_t* pixel = picture.ScanLine(y);
      for (int x = 0; x < kWidth; ++x, pixel += 3) {
        grain = grain * 1664525u + 1013904223u;
        const int noise = static_cast<int>(grain >> 29) - 4;
        pixel[0] = static_cast<uint8_t>(std::clamp(x * 255 / kWidth + noise, 0, 255));
        pixel[1] = static_cast<uint8_t>(std::clamp(y * 255 / kHeight + noise, 0, 255));
        pixel[2] = static_cast<uint8_t>(std::clamp((x + y) * 255 / (kWidth + kHeight) - noise, 0, 255));
      }
    }
    return true;
  }();
  (void)painted;
  return picture;
}

std::string GifOf(TBitmap& picture) {
  std::string data, error;
  SaveGifToString(&picture, data, error);
  return data;
}

void CopyIntoNewBuffer(benchmark::State& state) { CopyPictureOnce(state, PhotoLikePicture()); }

void Write(benchmark::State& state, TBitmap& picture) {
  std::string data, error;
  for (auto _ : state) {
    if (!SaveGifToString(&picture, data, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(data.data());
  }
  state.counters["bytes"] = static_cast<double>(data.size());
}

void WriteFewColours(benchmark::State& state) { Write(state, FewColourPicture()); }
void WritePhotoLike(benchmark::State& state) { Write(state, PhotoLikePicture()); }

void Read(benchmark::State& state, TBitmap& picture) {
  const std::string data = GifOf(picture);
  std::string error;
  for (auto _ : state) {
    TBitmap bitmap;
    if (!LoadGifFromString(&bitmap, data, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(bitmap.Bits());
  }
}

void ReadFewColours(benchmark::State& state) { Read(state, FewColourPicture()); }
void ReadPhotoLike(benchmark::State& state) { Read(state, PhotoLikePicture()); }

}  // namespace

BENCHMARK(CopyIntoNewBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteFewColours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WritePhotoLike)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadFewColours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadPhotoLike)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return RunWithBestTimes(
      argc, argv,
      [] {
        FewColourPicture();
        PhotoLikePicture();
      },
      [](const std::map<std::string, double>& best) {
        PrintRatioTable(
            "GIF pass (3000 x 2000)", best, kBaseline,
            {{"WriteFewColours", 50}, {"WritePhotoLike", 80}, {"ReadFewColours", 15}, {"ReadPhotoLike", 15}});
      });
}
