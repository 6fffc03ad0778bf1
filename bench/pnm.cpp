// Speed of the raw portable pixmap, graymap and bitmap writer and reader on a 3000 x 2000
// picture in memory, each as a ratio to copying the picture's bytes once into a newly
// allocated buffer. Every pass works on new objects, as an open or a save does; a write's
// memory stream is given the file's size up front, as the baseline's buffer is. A table
// of the ratios and their targets follows Google Benchmark's own output.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "bench/BestTimes.h"
#include "formats/PortablePixelmap.h"

namespace {
constexpr int kWidth = 3000;
constexpr int kHeight = 2000;
constexpr char kBaseline[] = "CopyIntoNewBuffer";
constexpr double kTarget = 3;

TPortablePixelmap& Picture() {
  static TPortablePixelmap picture;
  static const bool painted = [] {
    TBitmap& bitmap = picture.Bitmap();
    bitmap.SetSize(kWidth, kHeight);
    const size_t bytes = static_cast<size_t>(bitmap.RowBytes()) * bitmap.Height();
    for (size_t i = 0; i < bytes; ++i) bitmap.Bits()[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    return true;
  }();
  (void)painted;
  return picture;
}

std::string FileOfKind(int kind) {
  Picture().SetFileKind(kind);
  TMemoryStream stream;
  Picture().SaveToStream(stream);
  return stream.Bytes();
}

void CopyIntoNewBuffer(benchmark::State& state) {
  const TBitmap& picture = Picture().Bitmap();
  const size_t bytes = static_cast<size_t>(picture.RowBytes()) * picture.Height();
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes]);
    std::memcpy(copy.get(), picture.Bits(), bytes);
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
  }
}

template <int Kind>
void Write(benchmark::State& state) {
  TPortablePixelmap& picture = Picture();
  const size_t fileSize = FileOfKind(Kind).size();
  picture.SetFileKind(Kind);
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

const char* const kMeasured[] = {"WritePPM", "WritePGM", "WritePBM", "ReadPPM", "ReadPGM", "ReadPBM"};

void PrintRatios(const std::map<std::string, double>& best) {
  const auto baseline = best.find(kBaseline);
  if (baseline == best.end()) return;
  std::printf("\n%-28s %10s %8s %8s\n", "raw pass (3000 x 2000)", "ms", "ratio", "target");
  std::printf("%-28s %10.2f %8.2f %8s\n", kBaseline, baseline->second, 1.0, "");
  for (const char* name : kMeasured) {
    const auto found = best.find(name);
    if (found == best.end()) continue;
    const double ratio = found->second / baseline->second;
    std::printf("%-28s %10.2f %8.2f %8s%s\n", name, found->second, ratio, "<= 3",
                ratio <= kTarget ? "  met" : "  MISSED");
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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Picture();
  BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintRatios(reporter.Best());
  return 0;
}
