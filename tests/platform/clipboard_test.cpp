// The system clipboard on the offscreen platform: the cached picture flag follows changes,
// and a pasted picture comes back 24-bit with its transparency flattened onto white.
#include "platform/Clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "platform/Canvas.h"

namespace {
TEST(Clipboard, CachedFlagFollowsTheClipboardAndPastesFlattenOntoWhite) {
  QClipboard* system = QGuiApplication::clipboard();
  // Other tests may have left a picture behind, so the clipboard is emptied first to start from a
  // known state.
  system->clear();
  EXPECT_FALSE(Clipboard().HasPicture());

  // The three pixels are opaque, fully transparent and half transparent. The last two are black
  // underneath, so ignoring the alpha would give black.
  QImage image(3, 1, QImage::Format_ARGB32);
  image.setPixelColor(0, 0, QColor(10, 20, 30, 255));
  image.setPixelColor(1, 0, QColor(0, 0, 0, 0));
  image.setPixelColor(2, 0, QColor(0, 0, 0, 128));
  system->setImage(image);
  EXPECT_TRUE(Clipboard().HasPicture());

  TBitmap pasted;
  ASSERT_TRUE(Clipboard().GetPicture(pasted));
  EXPECT_EQ(pasted.PixelFormat(), TPixelFormat::pf24bit);
  ASSERT_EQ(pasted.Width(), 3);
  EXPECT_EQ(pasted.Canvas().Pixel(0, 0), RGB(10, 20, 30));
  EXPECT_EQ(pasted.Canvas().Pixel(1, 0), clWhite);
  const int grey = GetRValue(pasted.Canvas().Pixel(2, 0));
  // Black at alpha 128 over white leaves 255 - 128 = 127, and the margin of 2 allows for rounding.
  EXPECT_NEAR(grey, 127, 2);

  system->clear();
  EXPECT_FALSE(Clipboard().HasPicture());
  EXPECT_FALSE(Clipboard().GetPicture(pasted));
  // A failed GetPicture must leave the bitmap from the earlier paste alone.
  EXPECT_EQ(pasted.Width(), 3);
}

TEST(Clipboard, CopiedPictureReadsBackExactly) {
  TBitmap picture(2, 2);
  picture.Canvas().SetPixel(1, 1, RGB(1, 2, 3));
  ASSERT_TRUE(Clipboard().SetPicture(picture));
  EXPECT_TRUE(Clipboard().HasPicture());
  TBitmap pasted;
  ASSERT_TRUE(Clipboard().GetPicture(pasted));
  EXPECT_EQ(pasted.Canvas().Pixel(1, 1), RGB(1, 2, 3));
  // This pixel was never set, so it is compared with the source instead of a fixed colour.
  EXPECT_EQ(pasted.Canvas().Pixel(0, 0), picture.Canvas().Pixel(0, 0));
}
}  // namespace
