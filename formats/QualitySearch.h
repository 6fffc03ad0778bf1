// The JPEG quality search of the OMI writer and the optimised JPEG writer: JPEGs from
// quality 20 upward in steps of 10, stopping at 90, after a growth of more than 12,000 bytes
// over the size at 20, or once the JPEG is no smaller than the compressed BMP it races
// against. The JPEG made last is the one that competes with the BMP; the BMP wins only when
// it is strictly smaller. Pure over its two callbacks, so it can be checked on a table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

inline constexpr int kFirstSearchQuality = 20;
inline constexpr int kLastSearchQuality = 90;
inline constexpr int kSearchQualityStep = 10;
inline constexpr int64_t kMaxSearchGrowth = 12000;

// Makes the JPEG at a quality and gives its length; -1 when it cannot be made.
using TJpegMaker = std::function<int64_t(int quality)>;
// Whether the compressed BMP is at most the given number of bytes; nullopt when it cannot be
// made. Asked with growing and shrinking limits, so it may work out the BMP only as far as
// each answer needs.
using TBmpSizeTest = std::function<std::optional<bool>(int64_t limit)>;

struct TQualityChoice {
  bool Ok = false;   // false when a JPEG or the BMP could not be made
  int Quality = 0;   // the quality of the JPEG made last
  bool Bmp = false;  // the compressed BMP is strictly smaller than that JPEG
};

// Without bmpAtMost the search runs for the JPEG alone and Bmp stays false.
TQualityChoice SearchQuality(const TJpegMaker& makeJpeg, const TBmpSizeTest& bmpAtMost);
