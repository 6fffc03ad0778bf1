// The JPEG quality search, step by step as the header describes it.
#include "formats/QualitySearch.h"

// Makes JPEGs at rising quality until a stop rule holds, then compares the last one with the BMP.
// A callback failure returns at once, with Ok still false and Quality at the last JPEG made.
TQualityChoice SearchQuality(const TJpegMaker& makeJpeg, const TBmpSizeTest& bmpAtMost) {
  TQualityChoice choice;
  int64_t firstLength = 0;
  int64_t length = 0;
  for (int quality = kFirstSearchQuality;; quality += kSearchQualityStep) {
    length = makeJpeg(quality);
    if (length < 0) return choice;
    choice.Quality = quality;
    if (quality == kFirstSearchQuality) firstLength = length;
    if (quality > kFirstSearchQuality && length - firstLength > kMaxSearchGrowth) break;
    if (quality >= kLastSearchQuality) break;
    if (bmpAtMost) {
      const std::optional<bool> bmpNoLarger = bmpAtMost(length);
      if (!bmpNoLarger) return choice;
      if (*bmpNoLarger) break;
    }
  }
  if (bmpAtMost) {
    // At most length - 1 means strictly smaller: against a JPEG of 5000 bytes, a BMP of 5000 loses
    // and one of 4999 wins.
    const std::optional<bool> bmpSmaller = bmpAtMost(length - 1);
    if (!bmpSmaller) return choice;
    choice.Bmp = *bmpSmaller;
  }
  choice.Ok = true;
  return choice;
}
