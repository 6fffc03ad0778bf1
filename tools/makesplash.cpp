// Build-time tool: paints the splash picture, the program's name in shaded lettering
// over a soft gradient, and writes it as a 24-bit BMP file.
//
//   makesplash OUTPUT.bmp
//
// The lower left stays calm: the splash lays its rows of small labels there, from 40 pixels
// above the bottom upwards, starting 15 pixels from the left.
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/TextBrush.h"
#include "platform/Canvas.h"
#include "platform/Stream.h"
#include "support/Paths.h"

namespace {

constexpr int kWidth = 438;
constexpr int kHeight = 239;
constexpr int kTitleTop = 20;

struct TRgb {
  double r, g, b;
};

TRgb Mix(const TRgb& a, const TRgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void PutPixel(TBitmap& picture, int x, int y, const TRgb& colour) {
  uint8_t* pixel = picture.ScanLine(y) + 3 * x;
  pixel[0] = static_cast<uint8_t>(std::clamp(colour.b, 0.0, 255.0));
  pixel[1] = static_cast<uint8_t>(std::clamp(colour.g, 0.0, 255.0));
  pixel[2] = static_cast<uint8_t>(std::clamp(colour.r, 0.0, 255.0));
}

TRgb GetPixel(const TBitmap& picture, int x, int y) {
  const uint8_t* pixel = picture.ScanLine(y) + 3 * x;
  return {double(pixel[2]), double(pixel[1]), double(pixel[0])};
}

// A pale sky at the top fading to warm paper at the bottom, with a wide glow behind the
// title and faint diagonal bands on the right.
void PaintBackground(TBitmap& picture) {
  const TRgb sky{176, 204, 246};
  const TRgb paper{252, 249, 240};
  const TRgb glow{255, 250, 226};
  for (int y = 0; y < kHeight; ++y) {
    const double t = std::pow(double(y) / (kHeight - 1), 0.8);
    for (int x = 0; x < kWidth; ++x) {
      TRgb colour = Mix(sky, paper, t);
      const double dx = (x - kWidth / 2.0) / 210.0;
      const double dy = (y - 62.0) / 60.0;
      colour = Mix(colour, glow, 0.75 * std::exp(-(dx * dx + dy * dy)));
      const int band = (x + y) % 22;
      if (x > 230 && band < 9) colour = Mix(colour, TRgb{255, 255, 255}, 0.22 * (x - 230) / 208.0);
      PutPixel(picture, x, y, colour);
    }
  }
}

// A thin line under the title that fades out toward both ends.
void PaintRule(TBitmap& picture, int y) {
  const TRgb ink{70, 60, 130};
  for (int x = 40; x < kWidth - 40; ++x) {
    const double edge = std::min(x - 40, kWidth - 40 - x) / 80.0;
    const double strength = 0.55 * std::min(1.0, edge);
    PutPixel(picture, x, y, Mix(GetPixel(picture, x, y), ink, strength));
  }
}

// A four-pointed glint: a bright centre with arms that fade out.
void PaintGlint(TBitmap& picture, int cx, int cy, int arm) {
  const TRgb light{255, 255, 255};
  for (int d = -arm; d <= arm; ++d) {
    const double strength = 1.0 - std::abs(d) / double(arm + 1);
    for (const auto& [x, y] : {std::pair{cx + d, cy}, std::pair{cx, cy + d}}) {
      if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
      PutPixel(picture, x, y, Mix(GetPixel(picture, x, y), light, strength));
    }
  }
  for (const auto& [x, y] :
       {std::pair{cx - 1, cy - 1}, std::pair{cx + 1, cy - 1}, std::pair{cx - 1, cy + 1}, std::pair{cx + 1, cy + 1}})
    PutPixel(picture, x, y, Mix(GetPixel(picture, x, y), light, 0.5));
}

// The program's name, rendered by the TextBrush renderer and centred near the top.
// Returns the bottom of the lettering.
int PaintTitle(TBitmap& picture) {
  TTextBrush brush;
  brush.SetAutoRender(false);
  brush.Font().SetName("Liberation Serif");
  brush.Font().SetSize(54);
  brush.Font().SetStyle(fsBold | fsItalic);
  brush.SetColors(RGB(255, 206, 64), RGB(58, 34, 120));
  brush.SetDepth(9);
  brush.SetStepX(-1);
  brush.SetStepY(-1);
  brush.SetText("Glintscribe");
  brush.Render();
  const TBitmap& lettering = brush.Bitmap();
  const int left = (kWidth - (lettering.Width() - brush.Margin())) / 2;
  picture.Canvas().DrawKeyed(left, kTitleTop, lettering, clBlack);
  return kTitleTop + lettering.Height();
}

bool WriteSplash(const std::string& fileName) {
  TBitmap picture(kWidth, kHeight);
  PaintBackground(picture);
  const int titleBottom = PaintTitle(picture);
  PaintRule(picture, titleBottom + 6);
  PaintGlint(picture, 92, kTitleTop + 10, 7);
  PaintGlint(picture, 338, kTitleTop + 46, 5);
  PaintGlint(picture, 396, 150, 4);
  TMemoryStream stream;
  picture.SaveToStream(stream);
  std::string errorText;
  if (WriteStringToFile(fileName, stream.Bytes(), errorText)) return true;
  std::cerr << "makesplash: " << fileName << ": " << errorText << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: makesplash OUTPUT.bmp\n";
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  return WriteSplash(argv[1]) ? 0 : 1;
}
