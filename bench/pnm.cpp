// Speed of the raw portable pixmap, graymap and bitmap writer and reader on a 3000 x 2000
// picture in memory, each as a ratio to copying the picture's bytes once into a newly
// allocated buffer. Every pass works on new objects, as an open or a save does; a write's
// memory stream is given the file's size up front, as the baseline's buffer is. A table
// of the ratios and their targets follows Google Benchmark's own output.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/BestTimes.h"
#include "bench/CopyBaseline.h"
#include "bench/NoisePicture.h"
#include "bench/RatioTable.h"
#include "formats/PortablePixelmap.h"

namespace {
constexpr int kWidth = 3000;
constexpr int kHeight = 2000;
constexpr char kBaseline[] = "CopyIntoNewBuffer";

TPortablePixelmap& Picture() {
  static TPortablePixelmap picture;
  static const bool painted = [] {
    PaintNoise(picture.Bitmap(), kWidth, kHeight);
    return true;
  }();
  (void)painted;
  return picture;
}

std::string FileOfKind(int kind) {
  Picture().SetFileKind(static_cast<TPixmapKind>(kind));
  TMemoryStream stream;
  Picture().SaveToStream(stream);
  return stream.Bytes();
}

void CopyIntoNewBuffer(benchmark::State& state) { CopyPictureOnce(state, Picture().Bitmap()); }

template <int Kind>
void Write(benchmark::State& state) {
  TPortablePixelmap& picture = Picture();
  const size_t fileSize = FileOfKind(Kind).size();
  picture.SetFileKind(static_cast<TPixmapKind>(Kind));
  for (auto _ : state) {
    TMemoryStream stream;
    stream.Bytes().reserve(fileSize);
    picture.SaveToStream(stream);
    benchmark::DoNotOptimize(stream.Bytes().data());
  }
}

template <int Kind>
void Read(benchmark::State& state) {
  TMemoryStream stream(FileOfKind(Kind));
  for (auto _ : state) {
    stream.Seek(0);
    TPortablePixelmap picture;
    picture.LoadFromStream(stream);
    benchmark::DoNotOptimize(picture.Bitmap().Bits());
  }
}

}  // namespace

BENCHMARK(CopyIntoNewBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Write<6>)->Name("WritePPM")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Write<5>)->Name("WritePGM")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Write<4>)->Name("WritePBM")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Read<6>)->Name("ReadPPM")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Read<5>)->Name("ReadPGM")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Read<4>)->Name("ReadPBM")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return RunWithBestTimes(
      argc, argv, [] { Picture(); },
      [](const std::map<std::string, double>& best) {
        PrintRatioTable(
            "raw pass (3000 x 2000)", best, kBaseline,
            {{"WritePPM", 3}, {"WritePGM", 3}, {"WritePBM", 3}, {"ReadPPM", 3}, {"ReadPGM", 3}, {"ReadPBM", 3}});
      });
}
