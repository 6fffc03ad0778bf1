// A bitmap's pixels as a comparable value and as a raw PPM, so that tests can compare
// pictures with each other and with what netpbm's tools make of the same pixels.
#pragma once

#include <ostream>
#include <sstream>
#include <string>

#include "platform/Bitmap.h"

// Width, height and the red-green-blue bytes row by row; width -1 for no picture.
struct RgbPicture {
  int width = -1;
  int height = -1;
  std::string rgb;
  bool operator==(const RgbPicture&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RgbPicture& p) {
  return out << p.width << " x " << p.height << " (" << p.rgb.size() << " bytes)";
}

inline RgbPicture RgbOf(const TBitmap& b) {
  RgbPicture picture{b.Width(), b.Height(), {}};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const uint8_t* p = b.ScanLine(y) + 3 * x;
      picture.rgb += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
    }
  return picture;
}

inline std::string ToPpm(const TBitmap& b) {
  return "P6\n" + std::to_string(b.Width()) + " " + std::to_string(b.Height()) + "\n255\n" + RgbOf(b).rgb;
}

// A raw P6 file with maxval 255; width -1 when it is not one.
inline RgbPicture ParsePpm(const std::string& ppm) {
  std::istringstream in(ppm);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  if (magic != "P6" || maxval != 255 || !in || in.get() == EOF) return RgbPicture{};
  std::string rest = ppm.substr(static_cast<size_t>(in.tellg()));
  if (rest.size() != static_cast<size_t>(width) * height * 3) return RgbPicture{};
  return RgbPicture{width, height, rest};
}
