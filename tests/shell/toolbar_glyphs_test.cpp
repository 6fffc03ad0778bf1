// The toolbar glyphs: each decodes through the Text Picture reader into a 20 x 20 picture
// with one digit for every pixel and more than its background, no two alike.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "formats/TextPicture.h"
#include "platform/Canvas.h"
#include "shell/ToolbarGlyphs.h"

namespace {

// The pixel digits between '~' and '#'; a row of the art too short or too long shows here.
int PixelDigits(const std::string& glyph) {
  constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz()";
  const size_t start = glyph.find('~');
  const size_t end = glyph.find('#');
  if (start == std::string::npos || end == std::string::npos || end < start) return -1;
  int count = 0;
  for (size_t i = start + 1; i < end; ++i) count += kDigits.find(glyph[i]) != std::string_view::npos;
  return count;
}

TEST(ToolbarGlyphs, EachDecodesToADrawnPictureOfItsOwn) {
  std::set<std::string> seen;
  for (int slot = 0; slot < kToolbarGlyphCount; ++slot) {
    SCOPED_TRACE(slot);
    const std::string& glyph = ToolbarGlyph(slot);
    EXPECT_EQ(PixelDigits(glyph), 20 * 20);
    EXPECT_TRUE(seen.insert(glyph).second) << "the same glyph as an earlier slot";
    const auto bitmap = TextPictureToBitmap(glyph);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->Width(), 20);
    ASSERT_EQ(bitmap->Height(), 20);
    const TColor background = bitmap->Canvas().Pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) drawn += bitmap->Canvas().Pixel(x, y) != background;
    EXPECT_GT(drawn, 40);
  }
}

TEST(ToolbarGlyphs, SlotsOutsideTheToolbarHaveNoGlyph) {
  for (int slot : {-1, kToolbarGlyphCount, 39}) EXPECT_TRUE(ToolbarGlyph(slot).empty()) << slot;
}

}  // namespace
