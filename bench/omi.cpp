// Speed of an OMI save of a 3000 x 2000 photograph-like picture (into memory), as a ratio to
// one plain JPEG encode of it at quality 70. For comparison, the same save with the BMP
// compressed whole before the quality search is timed too. A table of the ratios follows
// Google Benchmark's own output.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>

#include "bench/BestTimes.h"
#include "bench/RatioTable.h"
#include "formats/OptimisedImage.h"
#include "formats/QualitySearch.h"
#include "platform/Jpeg.h"
#include "support/Blocks.h"

namespace {
constexpr int kWidth = 3000;
constexpr int kHeight = 2000;
constexpr char kBaseline[] = "PlainJpeg70";

// Smooth light and colour over the whole frame, finer texture, and a little sensor noise.
TOptimisedImage& Picture() {
  static TOptimisedImage picture;
  static const bool painted = [] {
    TBitmap bitmap(kWidth, kHeight);
    uint32_t noise = 1;
    for (int y = 0; y < kHeight; ++y) {
      uint8_t* row = bitmap.ScanLine(y);
      for (int x = 0; x < kWidth; ++x) {
        const double light = 0.5 + 0.25 * std::sin(x * 0.0021) * std::cos(y * 0.0033);
        const double texture = 0.12 * std::sin(x * 0.09 + std::sin(y * 0.05) * 3) * std::sin(y * 0.07);
        for (int c = 0; c < 3; ++c) {
          noise = noise * 1103515245u + 12345u;
          const double tint = 0.15 * std::sin(x * 0.001 * (c + 1) + y * 0.0013 * (3 - c));
          const double value = 255 * (light + texture + tint) + static_cast<int>(noise >> 28) - 8;
          row[3 * x + c] = static_cast<uint8_t>(std::lround(std::fmin(255, std::fmax(0, value))));
        }
      }
    }
    picture.Assign(bitmap);
    return true;
  }();
  (void)painted;
  return picture;
}

void PlainJpeg70(benchmark::State& state) {
  const TBitmap& bitmap = Picture().Bitmap();
  for (auto _ : state) {
    std::string jpeg, error;
    CompressJpeg(bitmap, 70, jpeg, error);
    benchmark::DoNotOptimize(jpeg.data());
  }
}

void OmiSave(benchmark::State& state) {
  for (auto _ : state) {
    TMemoryStream stream;
    Picture().SaveToStream(stream);
    benchmark::DoNotOptimize(stream.Bytes().data());
  }
}

// The payload choice with the BMP compressed whole first; the file's bytes are the same.
void OmiSaveWholeBmpFirst(benchmark::State& state) {
  TBitmap& bitmap = Picture().Bitmap();
  for (auto _ : state) {
    std::string bmp, jpeg, error;
    TOptimisedImage::EncodeBitmap(&bitmap, bmp, error);
    CompressText(bmp, error, kWrappedText);
    const auto bmpSize = static_cast<int64_t>(bmp.size());
    const TQualityChoice choice = SearchQuality(
        [&](int quality) {
          TOptimisedImage::EncodeJpeg(&bitmap, jpeg, quality, error);
          return static_cast<int64_t>(jpeg.size());
        },
        [&](int64_t limit) { return std::optional<bool>(bmpSize <= limit); });
    benchmark::DoNotOptimize(choice.Bmp ? bmp.data() : jpeg.data());
  }
}

}  // namespace

BENCHMARK(PlainJpeg70)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OmiSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OmiSaveWholeBmpFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return RunWithBestTimes(
      argc, argv, [] { Picture(); },
      [](const std::map<std::string, double>& best) {
        PrintRatioTable("OMI save (3000 x 2000)", best, kBaseline, {{"OmiSave", 2.5}, {"OmiSaveWholeBmpFirst"}});
      });
}
