// Text Picture read and write of a 2000 x 2000 picture of 64 colours, each as a ratio to
// BMP read and write of the same picture (target: at most 4).
#include "formats/TextPicture.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BestTimes.h"
#include "platform/Canvas.h"

namespace {
constexpr int kSide = 2000;

// 64 colours in blocks and stripes, as a drawn picture has them.
TTextPicture& Picture() {
  static TTextPicture picture;
  // The initialiser of a static runs once, so the painting happens on the first call and later
  // calls return the finished picture.
  static const bool painted = [] {
    TTextPicture& p = picture;
    p.Bitmap().SetSize(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
      uint8_t* row = p.Bitmap().ScanLine(y);
      for (int x = 0; x < kSide; ++x) {
        // The sum picks one of 64 colours: x = 10, y = 7 gives 1 + 1 + 70 % 3 = 3. The last term
        // breaks up the 7 x 5 blocks so that neighbouring pixels often differ.
        const int index = (x / 7 + y / 5 + (x * y) % 3) % 64;
        row[3 * x] = static_cast<uint8_t>(index * 4);
        // This byte alone keeps the 64 colours distinct, running from 255 down to 192. The byte
        // after it wraps around: index 63 gives 819, which is stored as 51.
        row[3 * x + 1] = static_cast<uint8_t>(255 - index);
        row[3 * x + 2] = static_cast<uint8_t>(index * 13);
      }
    }
    p.SetColorCode(6);
    return true;
  }();
  (void)painted;
  return picture;
}

// Saved once and kept, so the read benchmark measures loading only and every round parses the same
// bytes.
const std::string& SavedText() {
  static const std::string text = [] {
    TMemoryStream stream;
    Picture().SaveToStream(stream);
    return stream.Bytes();
  }();
  return text;
}

// The same picture as in SavedText, so both readers end up with equally large bitmaps.
const std::string& SavedBmp() {
  static const std::string bmp = [] {
    TMemoryStream stream;
    Picture().Bitmap().SaveToStream(stream);
    return stream.Bytes();
  }();
  return bmp;
}

void TextPictureWrite(benchmark::State& state) {
  for (auto _ : state) {
    // A new stream with nothing reserved, so the growth of its buffer is part of the time.
    // BmpWrite does the same, which keeps the ratio fair.
    TMemoryStream stream;
    Picture().SaveToStream(stream);
    benchmark::DoNotOptimize(stream.Bytes().data());
  }
}

void TextPictureRead(benchmark::State& state) {
  for (auto _ : state) {
    // The stream and the picture are made anew inside the timed loop, as in BmpRead, so that their
    // cost falls on both sides of the ratio.
    TMemoryStream stream(SavedText());
    TTextPicture picture;
    picture.LoadFromStream(stream);
    benchmark::DoNotOptimize(picture.Bitmap().Bits());
  }
}

void BmpWrite(benchmark::State& state) {
  for (auto _ : state) {
    TMemoryStream stream;
    Picture().Bitmap().SaveToStream(stream);
    benchmark::DoNotOptimize(stream.Bytes().data());
  }
}

void BmpRead(benchmark::State& state) {
  for (auto _ : state) {
    TMemoryStream stream(SavedBmp());
    TBitmap bitmap;
    bitmap.LoadFromStream(stream);
    benchmark::DoNotOptimize(bitmap.Bits());
  }
}

void PrintRatios(const std::map<std::string, double>& best) {
  // Each benchmark is paired with the BMP one that does the same job. The texts must match the
  // registered function names, as they are the keys into the best times.
  const struct {
    const char* name;
    const char* baseline;
  } pairs[] = {{"TextPictureWrite", "BmpWrite"}, {"TextPictureRead", "BmpRead"}};
  std::printf("\n%-18s %10s %10s %8s %8s\n", "2000 x 2000, 64 colours", "ms", "BMP ms", "ratio", "target");
  for (const auto& pair : pairs) {
    const auto ours = best.find(pair.name);
    const auto bmp = best.find(pair.baseline);
    // A benchmark that did not run, for example because a filter left it out, has no entry; its
    // row is skipped instead of dividing by a missing time.
    if (ours == best.end() || bmp == best.end()) continue;
    const double ratio = ours->second / bmp->second;
    // The limit stands here twice, as printed text and in the comparison, and both must change
    // together. The comparison uses the unrounded ratio, so 4.004 prints as 4.00 and is still
    // marked MISSED.
    std::printf("%-18s %10.2f %10.2f %8.2f %8s%s\n", pair.name, ours->second, bmp->second, ratio, "<= 4",
                ratio <= 4 ? "" : "  MISSED");
  }
}
}  // namespace

BENCHMARK(TextPictureWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BmpWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TextPictureRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BmpRead)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return RunWithBestTimes(
      argc, argv,
      [] {
        // Prepares the picture and both saved files ahead of use. The loops call these functions
        // themselves, so a first call there would add painting or saving to a measured time.
        Picture();
        SavedText();
        SavedBmp();
      },
      PrintRatios);
}
