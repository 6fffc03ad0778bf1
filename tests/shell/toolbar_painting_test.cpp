// The painted pixels of a toolbar button in each state (normal, hot, pressed, disabled, on a
// disabled bar) against the painting rules: the frame, the key colour left out, the soft edge
// from the neighbours that count, lightening, greying, the pressed offset and the separators.
#include <QImage>
#include <QPalette>

#include "ToolbarFixture.h"
#include "shell/ToolbarPainting.h"

namespace {
// A 6 x 5 glyph on a magenta key: black at (1, 1), white at (2, 2), green at (4, 4).
constexpr TColor kKey = RGB(255, 0, 255);
constexpr TColor kBlack = RGB(0, 0, 0);
constexpr TColor kWhite = RGB(255, 255, 255);
constexpr TColor kGreen = RGB(0, 250, 0);
struct TInk {
  int col;
  int row;
  TColor colour;
};
const TInk kInk[] = {{1, 1, kBlack}, {2, 2, kWhite}, {4, 4, kGreen}};
// The key-coloured pixels that blend with their glyph neighbours: the right neighbour counts
// only before the last three columns and the lower one only above the last three rows, so
// (4, 3) and (3, 4) stay transparent beside the green pixel, and (3, 2) does not see (3, 3).
struct TEdge {
  int col;
  int row;
  std::vector<TColor> neighbours;
};
const TEdge kEdges[] = {{1, 0, {kBlack}}, {0, 1, {kBlack}}, {2, 1, {kBlack, kWhite}}, {1, 2, {kBlack, kWhite}},
                        {3, 2, {kWhite}}, {2, 3, {kWhite}}, {5, 4, {kGreen}}};

constexpr TColor kBar = RGB(192, 192, 192);
constexpr TColor kLight = RGB(232, 232, 232);
constexpr TColor kShadow = RGB(137, 137, 137);

// Button 1's glyph stands at (23, 3); its cell is 20..31 over the row height of 11, its gap
// of 8 holds the separator at column 36, rows 4 to 6. Buttons 0 and 2 have gaps too, but the
// first draws none and the one after a separator neither (columns 16 and 56).
constexpr int kGlyphX = 23;
constexpr int kGlyphY = 3;
constexpr int kSeparatorX = 36;

int Channel(TColor c, int n) { return n == 0 ? GetRValue(c) : n == 1 ? GetGValue(c) : GetBValue(c); }

TColor Blend(TColor back, const std::vector<TColor>& neighbours) {
  int out[3];
  for (int n = 0; n < 3; ++n) {
    int sum = 0;
    for (const TColor c : neighbours) sum += Channel(c, n);
    out[n] = (8 * Channel(back, n) + sum) / (8 + static_cast<int>(neighbours.size()));
  }
  return RGB(out[0], out[1], out[2]);
}

TColor Grey(TColor c) {
  int g = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
  if (g == 0) g = 50;
  if (g == 255) g = 240;
  return RGB(g, g, g);
}

TColor Lightened(TColor c) {
  return RGB(std::min(GetRValue(c) + 20, 255), std::min(GetGValue(c) + 20, 255), std::min(GetBValue(c) + 20, 255));
}

struct TState {
  const char* name;
  bool hot;
  bool pressed;
  bool buttonEnabled;
  bool barEnabled;
};

class ToolbarPaintingTest : public ToolbarFixture {
 protected:
  void SetUp() override {
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    form->setPalette(palette);
    const std::string glyph = GlyphCode(6, 5, {{{1, 1}, kBlack}, {{2, 2}, kWhite}, {{4, 4}, kGreen}}, kKey);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(toolbar->AddButton("", "", glyph, i, 8), i);
  }

  void Enter(const TState& state) {
    toolbar->SetButtonEnabled(1, state.buttonEnabled);
    if (state.hot) Mouse(QEvent::MouseMove, Centre(1), Qt::NoButton, Qt::NoButton);
    if (state.pressed) Mouse(QEvent::MouseButtonPress, Centre(1), Qt::LeftButton, Qt::LeftButton);
    toolbar->SetEnabled(state.barEnabled);
  }

  // What the rules give for button 1's cell and gap.
  std::unique_ptr<TBitmap> Expected(const TState& state) const {
    const bool lit = state.hot && state.buttonEnabled && state.barEnabled;
    const bool grey = !state.buttonEnabled || !state.barEnabled;
    const int shift = lit && state.pressed ? 1 : 0;
    auto expected = std::make_unique<TBitmap>(toolbar->Buffer().Width(), toolbar->Buffer().Height());
    TCanvas& c = expected->Canvas();
    c.Brush.Color = kBar;
    c.FillRect(Rect(0, 0, expected->Width(), expected->Height()));
    if (lit) {
      c.Pen.Color = kShadow;
      c.Brush.Color = kLight;
      c.RoundRect(21 + shift, 1 + shift, 31 + shift, 10 + shift, 10, 14);
    }
    const TColor back = lit ? kLight : kBar;
    for (const TInk& ink : kInk) {
      const TColor colour = lit ? Lightened(ink.colour) : ink.colour;
      c.SetPixel(kGlyphX + shift + ink.col, kGlyphY + shift + ink.row, grey ? Grey(colour) : colour);
    }
    for (const TEdge& edge : kEdges) {
      const TColor colour = Blend(back, edge.neighbours);
      c.SetPixel(kGlyphX + shift + edge.col, kGlyphY + shift + edge.row, grey ? Grey(colour) : colour);
    }
    for (int y = 4; y < 7; ++y) c.SetPixel(kSeparatorX, y, kShadow);
    return expected;
  }

  void ExpectCell(const TState& state) {
    const std::unique_ptr<TBitmap> expected = Expected(state);
    const TCanvas& painted = toolbar->Buffer().Canvas();
    for (int y = 0; y < expected->Height(); ++y)
      for (int x = 20; x < 40; ++x)
        ASSERT_EQ(painted.Pixel(x, y), expected->Canvas().Pixel(x, y)) << state.name << " at " << x << "," << y;
  }
};

TEST_F(ToolbarPaintingTest, EachStateIsPaintedAsTheRulesGive) {
  const TState states[] = {
      {"normal", false, false, true, true},
      {"hot", true, false, true, true},
      {"pressed", true, true, true, true},
      {"disabled button", false, false, false, true},
      {"hot on a disabled bar", true, false, true, false},
  };
  for (const TState& state : states) {
    Enter(state);
    ExpectCell(state);
    Mouse(QEvent::MouseButtonRelease, QPoint(190, 8), Qt::LeftButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, QPoint(190, 8), Qt::NoButton, Qt::NoButton);
    toolbar->SetEnabled(true);
  }
}

TEST_F(ToolbarPaintingTest, ColoursFollowTheBarColour) {
  const TCanvas& painted = toolbar->Buffer().Canvas();
  EXPECT_EQ(painted.Pixel(kGlyphX + 2, kGlyphY + 1), RGB(179, 179, 179)) << "(8 x 192 + 0 + 255) div 10";
  Mouse(QEvent::MouseMove, Centre(1), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(painted.Pixel(25, 1), kShadow);
  EXPECT_EQ(painted.Pixel(25, 2), kLight);

  TColorTriple dark;
  TripleFromColor(RGB(30, 30, 30), dark);
  Lighten(dark, -55);
  EXPECT_EQ(TripleToColor(dark), kBlack) << "the shadow stops at 0";
}

TEST_F(ToolbarPaintingTest, OnlyASeparatorAfterAButtonWithoutOneIsDrawn) {
  const TCanvas& painted = toolbar->Buffer().Canvas();
  for (int y = 0; y < 11; ++y) {
    EXPECT_EQ(painted.Pixel(16, y), kBar) << "no separator after the first button";
    EXPECT_EQ(painted.Pixel(56, y), kBar) << "none right after a separator";
    EXPECT_EQ(painted.Pixel(kSeparatorX, y), y >= 4 && y < 7 ? kShadow : kBar);
  }
}

TEST_F(ToolbarPaintingTest, GlyphIsCutBeforeTheBuffersLastColumn) {
  form->resize(kGlyphX + 4, form->height());
  const TCanvas& painted = toolbar->Buffer().Canvas();
  EXPECT_EQ(painted.Pixel(kGlyphX + 2, kGlyphY + 2), kWhite);
  EXPECT_EQ(painted.Pixel(kGlyphX + 3, kGlyphY + 2), kBar) << "the edge pixel in the last column stays unwritten";
}

TEST_F(ToolbarPaintingTest, FormShowsTheBufferBelowTheTopLine) {
  const QImage shown = form->grab().toImage();
  const QRgb pixel = shown.pixel(kGlyphX + 1, kGlyphY + 1 + toolbar->BufferTop());
  EXPECT_EQ(toolbar->BufferTop(), 2);
  EXPECT_EQ(RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)), kBlack);
}
}  // namespace
