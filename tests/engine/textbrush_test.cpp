// The TextBrush model and renderer: layer geometry and colours with a stand-in text engine
// of fixed metrics and with the real fonts, the manipulations of the result, the change
// rules of the setters, the status reports and the cached text against direct drawing.
#include "engine/TextBrush.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <functional>
#include <set>
#include <vector>

#include "engine/Manipulation.h"
#include "engine/TextEngine.h"
#include "platform/QtBridge.h"
#include "platform/Tick.h"

namespace {
// One TextOut call, with the colour the canvas font had at that moment; the font is recoloured
// between layers.
struct DrawCall {
  int x = 0;
  int y = 0;
  std::string text;
  TColor colour = 0;
};

// Fixed metrics: every code point is 10 px wide but "i" (4) and "W" (12); a line is 20 px
// high. TextOut records the call and marks the cell's top-left pixel in the font colour.
class FixedMetrics : public TTextEngine {
 public:
  // Adds up code points, not bytes: AiB is 10 + 4 + 10 = 24.
  int TextWidth(TCanvas&, const std::string& text) override {
    int width = 0;
    for (unsigned char c : text) {
      // A byte of the form 10xxxxxx continues a UTF-8 character that has already been counted.
      if ((c & 0xC0) == 0x80) continue;
      width += c == 'i' ? 4 : c == 'W' ? 12 : 10;
    }
    return width;
  }
  int TextHeight(TCanvas&, const std::string&) override { return 20; }
  void TextOut(TCanvas& canvas, int x, int y, const std::string& text) override {
    calls.push_back({x, y, text, canvas.Font().Color()});
    if (!text.empty()) canvas.SetPixel(x, y, canvas.Font().Color());
    // Runs after the call is recorded. Tests use it to advance the clock as if drawing had taken
    // time.
    if (onDraw) onDraw();
  }
  std::vector<DrawCall> calls;
  std::function<void()> onDraw;
};
constexpr int kLineHeight = 20;
constexpr int kMargin = 4;  // the width of "W" div 3

struct StatusReport {
  std::string text;
  int code = 0;
  bool operator==(const StatusReport&) const = default;
};

// Lets a failed comparison print the reports in readable form.
std::ostream& operator<<(std::ostream& out, const StatusReport& report) {
  return out << "(" << report.text << ", " << report.code << ")";
}

// A brush that renders by hand through the stand-in engine, with its status reports logged.
class StandInBrush : public testing::Test {
 protected:
  StandInBrush() {
    // AutoRender goes off first, so that the settings made afterwards cause no render outside the
    // tests' control.
    brush.SetAutoRender(false);
    brush.SetTextEngine(&engine);
    brush.OnStatus = [this](const std::string& text, int code) { reports.push_back({text, code}); };
  }
  // The tick source is not part of the brush, and the tests' lambdas refer to their own local
  // variables, so it must not outlive the test.
  ~StandInBrush() override { SetTickSource(nullptr); }

  // The logs are emptied between SetText and Render and so hold this one render. The brush must be
  // dirty by then: repeating the same text with the same settings leaves both logs empty.
  // AutoRender has to be off, or the render would already happen in SetText and be wiped.
  void RenderText(const std::string& text) {
    brush.SetText(text);
    engine.calls.clear();
    reports.clear();
    brush.Render();
  }

  TTextBrush brush;
  FixedMetrics engine;
  std::vector<StatusReport> reports;
};

// Splits UTF-8 into one string for each code point by attaching continuation bytes to the string
// before. The text must not start with such a byte, since there would be nothing to attach it to.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> characters;
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80)
      characters.back() += static_cast<char>(c);
    else
      characters.emplace_back(1, static_cast<char>(c));
  }
  return characters;
}

TBitmap& Copy(const TBitmap& source, TBitmap& target) {
  target.Assign(source);
  return target;
}
}  // namespace

TEST_F(StandInBrush, LayersAreStackedByTheStepInsideTheBitmap) {
  struct Case {
    const char* name;
    std::string text;
    bool horizontal;
    int depth, stepX, stepY;
    int width, height, layers;
    TPoint first, last;
  };
  // Width is text, margin and depth times the x step without its sign; height is built the same
  // way from the lines and the y step. There is one layer more than the depth, or a single one if
  // the depth or both steps are 0. With depth 4 and step -3 the first layer starts at x = 12, so
  // the last one ends at 0 and nothing leaves the bitmap.
  const Case cases[] = {
      {"defaults", "AiB", true, 10, 1, 1, 24 + kMargin + 10, 20 + 10, 11, {0, 0}, {10, 10}},
      {"no step draws one layer", "AiB", true, 10, 0, 0, 24 + kMargin, 20, 1, {0, 0}, {0, 0}},
      {"depth 0 draws one layer", "AiB", true, 0, 1, 1, 24 + kMargin, 20, 1, {0, 0}, {0, 0}},
      {"negative x step starts right", "AiB", true, 4, -3, 2, 24 + kMargin + 12, 20 + 8, 5, {12, 0}, {0, 8}},
      {"negative y step starts low", "AiB", true, 2, 5, -7, 24 + kMargin + 10, 20 + 14, 3, {0, 14}, {10, 0}},
      {"vertical column", "AiB", false, 4, -3, 2, 12 + 10 + kMargin, 8 + 3 * 20, 5, {12, 0}, {0, 8}},
      {"vertical takes the widest character", "iW", false, 10, 1, 1, 10 + 12 + kMargin, 10 + 40, 11, {0, 0}, {10, 10}},
      {"vertical counts code points",
       "W\xC3\xA9\xE2\x82\xAC",
       false,
       1,
       1,
       1,
       1 + 12 + kMargin,
       1 + 60,
       2,
       {0, 0},
       {1, 1}},
      {"empty horizontal", "", true, 10, 1, 1, kMargin + 10, 20 + 10, 11, {0, 0}, {10, 10}},
      {"empty vertical", "", false, 10, 1, 1, kMargin + 10, 10, 0, {}, {}},
      {"empty vertical without y step", "", false, 10, 1, 0, kMargin + 10, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brush.SetHorizontal(c.horizontal);
    brush.SetDepth(c.depth);
    brush.SetStepX(c.stepX);
    brush.SetStepY(c.stepY);
    // A brush that is clean does not render. Rendering another text first makes the second call a
    // real change, whatever the settings were before.
    RenderText(c.text + " ");
    RenderText(c.text);
    EXPECT_EQ(brush.Margin(), kMargin);
    EXPECT_EQ(brush.Bitmap().Width(), c.width);
    EXPECT_EQ(brush.Bitmap().Height(), c.height);

    // A horizontal text is drawn as one string, even an empty one; a vertical text gives one
    // string for each character, so an empty one draws nothing.
    const std::vector<std::string> characters = c.horizontal ? std::vector{c.text} : Characters(c.text);
    ASSERT_EQ(engine.calls.size(), c.layers * characters.size());
    // Without calls there is no last call to look at below.
    if (c.layers == 0) continue;
    const int stepX = c.layers > 1 ? c.stepX : 0;
    const int stepY = c.layers > 1 ? c.stepY : 0;
    for (size_t call = 0; call < engine.calls.size(); ++call) {
      // All characters of a layer are drawn before the next layer begins. With three characters,
      // call 7 is layer 2, character 1.
      const int layer = static_cast<int>(call / characters.size());
      const size_t k = call % characters.size();
      EXPECT_EQ(engine.calls[call].x, c.first.X + layer * stepX) << call;
      EXPECT_EQ(engine.calls[call].y, c.first.Y + layer * stepY + static_cast<int>(k) * kLineHeight) << call;
      EXPECT_EQ(engine.calls[call].text, characters[k]) << call;
    }
    EXPECT_EQ(engine.calls.back().x, c.last.X);
    EXPECT_EQ(engine.calls.back().y, c.last.Y + static_cast<int>(characters.size() - 1) * kLineHeight);
  }
}

TEST_F(StandInBrush, LayerColoursBlendFromDepthToFaceAndNeverReachBlack) {
  struct Case {
    const char* name;
    TColor face, depth;
    bool invert;
    int layers;
    std::vector<std::pair<int, TColor>> expected;  // layer, colour
  };
  // A layer's share p is layer * 100 / depth in whole numbers, with p parts of the face colour and
  // 100 - p of the depth colour. Layer 1 of depth 3 has p = 33, so blue is 7 * 33 / 100 = 2.
  // Inversion comes before the lift: a depth colour of 0, 255, 255 becomes 255, 0, 0 and then 255,
  // 1, 1.
  const Case cases[] = {
      {"defaults",
       RGB(255, 0, 255),
       RGB(0, 255, 255),
       false,
       10,
       {{0, RGB(1, 255, 255)}, {5, RGB(127, 127, 255)}, {10, RGB(255, 1, 255)}}},
      {"black is lifted", clBlack, RGB(0, 0, 200), false, 10, {{0, RGB(1, 1, 200)}, {10, RGB(1, 1, 1)}}},
      {"inverted defaults", RGB(255, 0, 255), RGB(0, 255, 255), true, 10, {{0, RGB(255, 1, 1)}, {10, RGB(1, 255, 1)}}},
      {"one layer is the face", RGB(10, 20, 30), RGB(200, 200, 200), false, 0, {{0, RGB(10, 20, 30)}}},
      {"blend truncates", RGB(100, 0, 7), RGB(0, 100, 0), false, 3, {{1, RGB(33, 67, 2)}, {2, RGB(66, 34, 4)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brush.SetColors(c.face, c.depth);
    brush.SetInvert(c.invert);
    // The field holds the depth, so one more layer than its number is drawn. Depth 0 must skip the
    // division and use the face colour.
    brush.SetDepth(c.layers);
    // The case name serves as the text, which makes it new for each case.
    RenderText(c.name);
    ASSERT_EQ(engine.calls.size(), static_cast<size_t>(c.layers + 1));
    for (auto [layer, colour] : c.expected) EXPECT_EQ(engine.calls[layer].colour, colour) << layer;
    // The last layer lies on top, so its marker is still there in the finished bitmap.
    EXPECT_EQ(brush.Bitmap().Canvas().Pixel(engine.calls.back().x, engine.calls.back().y), engine.calls.back().colour);
  }
  EXPECT_EQ(brush.MinLevel(), 1);
}

TEST_F(StandInBrush, ResultIsTransparentOnBlack) {
  RenderText("A");
  const TBitmap& result = brush.Bitmap();
  EXPECT_TRUE(result.Transparent());
  EXPECT_EQ(result.TransparentColor(), clBlack);
  EXPECT_EQ(result.TransparentMode(), TTransparentMode::tmFixed);
  EXPECT_EQ(result.PixelFormat(), TPixelFormat::pf24bit);
  // The markers run down the diagonal, so the pixel beside the first one is background. Letting no
  // layer be black keeps text and transparent background apart.
  EXPECT_EQ(result.Canvas().Pixel(1, 0), clBlack);
  brush.SetTransparent(false);
  RenderText("B");
  EXPECT_FALSE(brush.Bitmap().Transparent());
}

TEST_F(StandInBrush, FlipMirrorAndRotationTurnTheResult) {
  // One layer: a 14 x 20 bitmap with its marker at the top-left pixel.
  brush.SetDepth(0);
  // The default face has no green; the lift raises it to 1.
  const TColor face = RGB(255, 1, 255);  // lifted
  struct Case {
    const char* name;
    bool flip, mirror;
    int rotation;
    int width, height;
    TPoint marker;
  };
  // The width is 10 for the letter and 4 for the margin. A half turn gives the same marker as flip
  // and mirror together. Quarter turns swap the sides, and the negative marker means that its
  // place is not checked.
  const Case cases[] = {
      {"plain", false, false, 0, 14, 20, {0, 0}},         {"flip", true, false, 0, 14, 20, {0, 19}},
      {"mirror", false, true, 0, 14, 20, {13, 0}},        {"both", true, true, 0, 14, 20, {13, 19}},
      {"half turn", false, false, 180, 14, 20, {13, 19}}, {"full turn", false, false, 360, 14, 20, {0, 0}},
      {"quarter", false, false, 90, 20, 14, {-1, -1}},    {"three quarters", false, false, 270, 20, 14, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brush.SetFlip(c.flip);
    brush.SetMirror(c.mirror);
    brush.SetRotation(c.rotation);
    RenderText("A");
    EXPECT_EQ(brush.Bitmap().Width(), c.width);
    EXPECT_EQ(brush.Bitmap().Height(), c.height);
    if (c.marker.X >= 0) {
      EXPECT_EQ(brush.Bitmap().Canvas().Pixel(c.marker.X, c.marker.Y), face);
    }
  }
}

TEST_F(StandInBrush, FlipAndMirrorComeBeforeTheRotation) {
  brush.SetDepth(3);
  // A step of 2 across and 1 down makes the picture uneven, so a wrong order of steps cannot give
  // the same pixels.
  brush.SetStepX(2);
  RenderText("AB");
  TBitmap expected;
  // The next render replaces the brush's bitmap, so the reference needs its own copy.
  Copy(brush.Bitmap(), expected);
  TManipulationInfo info;
  info.Bitmap = &expected;
  info.Area = ImageBounds(&expected);
  info.Inclusive = true;
  // The order matters: turning first and flipping afterwards would differ by a half turn. A flip
  // keeps the size, so the same area serves for both steps.
  ASSERT_TRUE(FlipImage(info));
  ASSERT_TRUE(RotateImage(info, 90));

  brush.SetFlip(true);
  brush.SetRotation(90);
  brush.Render();
  ASSERT_EQ(brush.Bitmap().Width(), expected.Width());
  ASSERT_EQ(brush.Bitmap().Height(), expected.Height());
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      ASSERT_EQ(brush.Bitmap().Canvas().Pixel(x, y), expected.Canvas().Pixel(x, y)) << x << "," << y;
}

TEST_F(StandInBrush, RejectedAngleKeepsThePreviousResult) {
  RenderText("A");
  const int width = brush.Bitmap().Width();
  // The setter takes any angle; the refusal comes with the render. The old bitmap stays and the
  // brush counts as clean, so the render is not tried again until something changes. The closing
  // report is the usual one.
  brush.SetRotation(300);
  // Four letters would be 54 pixels wide instead of 24, so the width tells whether the old result
  // was kept.
  RenderText("ABCD");
  EXPECT_EQ(brush.Bitmap().Width(), width);
  EXPECT_FALSE(brush.Dirty());
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), (StatusReport{"Ready", -1}));
}

TEST_F(StandInBrush, RenderWhenCleanDoesNothing) {
  RenderText("A");
  const int width = brush.Bitmap().Width();
  reports.clear();
  engine.calls.clear();
  brush.Render();
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_EQ(brush.Bitmap().Width(), width);
}

TEST_F(StandInBrush, ProgressComesAtMostEvery300Milliseconds) {
  uint32_t now = 5000;
  SetTickSource([&now] { return now; });
  engine.onDraw = [&now] { now += 130; };  // each layer takes 130 ms
  RenderText("Glint");
  // A report is due once 300 ms have passed, checked as a layer begins. Three layers take 390 ms,
  // so it falls on the 4th, 7th and 10th of 11 layers: 400 / 11 = 36, 700 / 11 = 63 and 1000 / 11
  // = 90. A completed render closes with two Ready reports.
  const std::vector<StatusReport> expected = {
      {"Working...", 0}, {"Working...", 36}, {"Working...", 63}, {"Working...", 90}, {"Ready", -1}, {"Ready", -1},
  };
  EXPECT_EQ(reports, expected);
}

TEST_F(StandInBrush, AbortStopsBeforeTheNextLayerAndStaysDue) {
  RenderText("A");
  const int width = brush.Bitmap().Width();
  uint32_t now = 0;
  SetTickSource([&now] { return now; });
  engine.onDraw = [&now] { now += 400; };
  // Replaces the fixture's handler and keeps its logging. The test for a positive code leaves out
  // the opening 0 and the closing -1.
  brush.OnStatus = [this](const std::string& text, int code) {
    reports.push_back({text, code});
    if (code > 0) brush.SetAbortRequest(true);
  };
  RenderText("ABCDEFGH");
  // With 400 ms for each layer the second one reports 200 / 11 = 18. The aborted render then
  // closes with one Ready instead of two.
  const std::vector<StatusReport> expected = {{"Working...", 0}, {"Working...", 18}, {"Ready", -1}};
  EXPECT_EQ(reports, expected);
  EXPECT_EQ(engine.calls.size(), 2u);  // the layer whose progress report asked to stop is drawn
  EXPECT_TRUE(brush.Dirty());
  EXPECT_EQ(brush.Bitmap().Width(), width);
}

TEST_F(StandInBrush, BitmapBeyondThePixelBudgetFailsAsOutOfMemory) {
  RenderText("A");
  const int width = brush.Bitmap().Width();
  // 255 steps of 1000 pixels and 24 for text and margin make 255024 x 275, about 70 million
  // pixels.
  brush.SetDepth(255);
  brush.SetStepX(1000);
  RenderText("AB");
  const std::vector<StatusReport> expected = {{"Working...", 0}, {"Error:Out of memory", -3}, {"Ready", -1}};
  EXPECT_EQ(reports, expected);
  EXPECT_EQ(brush.Bitmap().Width(), width);
  // After this failure the brush counts as clean, unlike after an abort, so calling Render again
  // would not repeat the attempt. Busy must be cleared on this way out too, or every later render
  // would be refused.
  EXPECT_FALSE(brush.Dirty());
  EXPECT_FALSE(brush.Busy());
}

TEST_F(StandInBrush, RenderCalledFromItsOwnStatusHandlerWaitsForTheNextCall) {
  uint32_t now = 0;
  SetTickSource([&now] { return now; });
  engine.onDraw = [&now] { now += 400; };
  brush.SetDepth(1);  // two layers: the second begins with progress 100
  brush.SetAutoRender(true);
  bool busySeen = false;
  // Set after AutoRender, whose own render therefore still went to the fixture's handler; the log
  // is emptied for the same reason.
  brush.OnStatus = [&](const std::string& text, int code) {
    reports.push_back({text, code});
    if (code != 100) return;
    busySeen = brush.Busy();
    // The new depth is stored and marks the brush dirty, while the running render goes on with
    // depth 1. Hence the width of 25 below and the brush still being dirty afterwards.
    brush.SetDepth(3);  // renders at once with AutoRender on: refused while busy
    brush.Render();
  };
  reports.clear();
  brush.SetText("AB");
  EXPECT_TRUE(busySeen);
  const std::vector<StatusReport> expected = {{"Working...", 0}, {"Working...", 100}, {"Ready", -1}, {"Ready", -1}};
  EXPECT_EQ(reports, expected);
  EXPECT_EQ(brush.Bitmap().Width(), 20 + kMargin + 1);
  EXPECT_TRUE(brush.Dirty());
  // This render draws four layers and reaches 100 as well. The handler then sets the depth it
  // already has, which is no change, so the brush ends up clean.
  brush.Render();
  EXPECT_EQ(brush.Bitmap().Width(), 20 + kMargin + 3);
  EXPECT_FALSE(brush.Dirty());
}

TEST(TextBrushModel, SettersMarkTheBrushOnlyWhenTheValueChanges) {
  struct Case {
    // The first function sets the value the brush already has, the second one a new value.
    const char* name;
    std::function<void(TTextBrush&)> same, change;
    // Says whether the change has to be saved. The text is the one case here where it has not,
    // because the record does not hold it; the bitmap is still out of date.
    bool modifies;
  };
  const Case cases[] = {
      {"rotation", [](TTextBrush& b) { b.SetRotation(0); }, [](TTextBrush& b) { b.SetRotation(45); }, true},
      {"mirror", [](TTextBrush& b) { b.SetMirror(false); }, [](TTextBrush& b) { b.SetMirror(true); }, true},
      {"flip", [](TTextBrush& b) { b.SetFlip(false); }, [](TTextBrush& b) { b.SetFlip(true); }, true},
      {"colours", [](TTextBrush& b) { b.SetColors(RGB(255, 0, 255), RGB(0, 255, 255)); },
       [](TTextBrush& b) { b.SetColors(RGB(255, 0, 255), RGB(1, 2, 3)); }, true},
      {"face", [](TTextBrush& b) { b.SetFaceColor(RGB(255, 0, 255)); }, [](TTextBrush& b) { b.SetFaceColor(clBlack); },
       true},
      {"depth colour", [](TTextBrush& b) { b.SetDepthColor(RGB(0, 255, 255)); },
       [](TTextBrush& b) { b.SetDepthColor(clWhite); }, true},
      {"text in another case", [](TTextBrush& b) { b.SetText("Abc"); }, [](TTextBrush& b) { b.SetText("abc"); }, false},
      {"depth", [](TTextBrush& b) { b.SetDepth(10); }, [](TTextBrush& b) { b.SetDepth(11); }, true},
      {"step x", [](TTextBrush& b) { b.SetStepX(1); }, [](TTextBrush& b) { b.SetStepX(-1); }, true},
      {"step y", [](TTextBrush& b) { b.SetStepY(1); }, [](TTextBrush& b) { b.SetStepY(0); }, true},
      {"horizontal", [](TTextBrush& b) { b.SetHorizontal(true); }, [](TTextBrush& b) { b.SetHorizontal(false); }, true},
      {"invert", [](TTextBrush& b) { b.SetInvert(false); }, [](TTextBrush& b) { b.SetInvert(true); }, true},
      {"option bits", [](TTextBrush& b) { b.SetOptionBits(4); }, [](TTextBrush& b) { b.SetOptionBits(5); }, true},
      {"font size", [](TTextBrush& b) { b.Font().SetSize(24); }, [](TTextBrush& b) { b.Font().SetSize(30); }, true},
      {"font name in another case", [](TTextBrush& b) { b.Font().SetName("Arial"); },
       [](TTextBrush& b) { b.Font().SetName("arial"); }, true},
      {"font colour", [](TTextBrush&) {}, [](TTextBrush& b) { b.Font().SetColor(RGB(9, 9, 9)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTextBrush brush;
    brush.SetAutoRender(false);
    brush.SetText("Abc");
    // Render clears Dirty and SaveToString clears Modified, so each flag seen later comes from the
    // setter under test.
    brush.Render();
    brush.SaveToString();
    ASSERT_FALSE(brush.Modified());
    ASSERT_FALSE(brush.Dirty());
    c.same(brush);
    EXPECT_FALSE(brush.Modified());
    EXPECT_FALSE(brush.Dirty());
    c.change(brush);
    EXPECT_EQ(brush.Modified(), c.modifies);
    EXPECT_TRUE(brush.Dirty());
  }
}

TEST(TextBrushModel, SettersClampTheirRanges) {
  TTextBrush brush;
  brush.SetAutoRender(false);
  brush.SetDepth(300);
  EXPECT_EQ(brush.Depth(), 255);
  brush.Render();
  // The value is limited before it is compared: 300 becomes 255 again, which is no change.
  brush.SetDepth(300);
  EXPECT_FALSE(brush.Dirty());
  brush.SetDepth(-4);
  EXPECT_EQ(brush.Depth(), 0);
  brush.SetStepX(-5000);
  brush.SetStepY(5000);
  EXPECT_EQ(brush.StepX(), -1000);
  EXPECT_EQ(brush.StepY(), 1000);
  // The angle is stored without a limit.
  brush.SetRotation(-12345);
  EXPECT_EQ(brush.Rotation(), -12345);
}

TEST(TextBrushModel, OptionBitsSwitchMirrorFlipAndOrientation) {
  struct Case {
    uint8_t bits;
    bool mirror, flip, horizontal;
  };
  // Bits above 7 switch on all three options, where a mask would find none in 8. It fits taking
  // off 4, 2 and 1 in turn. The getter builds its number from the options, so 8 and 255 both read
  // back as 7.
  const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
                        {4, false, false, true},  {7, true, true, true},   {8, true, true, true},
                        {255, true, true, true}};
  TTextBrush brush;
  brush.SetAutoRender(false);
  for (const Case& c : cases) {
    // As uint8_t the value would be printed as a character.
    SCOPED_TRACE(static_cast<int>(c.bits));
    brush.SetOptionBits(c.bits);
    EXPECT_EQ(brush.Mirror(), c.mirror);
    EXPECT_EQ(brush.Flip(), c.flip);
    EXPECT_EQ(brush.Horizontal(), c.horizontal);
    EXPECT_EQ(brush.GetOptionBits(), (c.mirror ? 1 : 0) + (c.flip ? 2 : 0) + (c.horizontal ? 4 : 0));
  }
}

TEST(TextBrushModel, AutoRenderFiresOnChangeThenRenders) {
  TTextBrush brush;
  EXPECT_FALSE(brush.Dirty());  // rendered once inside the constructor
  // Both handlers write to one log, which shows their order: the change is announced before the
  // render begins.
  std::vector<std::string> log;
  brush.OnChange = [&log](TObject*) { log.push_back("change"); };
  brush.OnStatus = [&log](const std::string& text, int) { log.push_back(text); };
  brush.SetDepth(4);
  EXPECT_EQ(log, (std::vector<std::string>{"change", "Working...", "Ready", "Ready"}));
  EXPECT_FALSE(brush.Dirty());

  log.clear();
  // While locked, a setter stores its value and marks the brush but neither fires OnChange nor
  // renders.
  brush.SetUpdateLock(true);
  brush.SetDepth(5);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(brush.Dirty());
  brush.Reset();  // unlocks and renders
  EXPECT_FALSE(brush.UpdateLock());
  EXPECT_FALSE(brush.Dirty());
  EXPECT_EQ(brush.Depth(), 10);
  EXPECT_EQ(log.front(), "change");

  log.clear();
  brush.SetAutoRender(false);
  brush.SetDepth(6);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(brush.Dirty());
  // Switching on catches up with the depth that was set while AutoRender was off.
  brush.SetAutoRender(true);
  EXPECT_EQ(log, (std::vector<std::string>{"change", "Working...", "Ready", "Ready"}));
  EXPECT_FALSE(brush.Dirty());

  // Switching it on goes through the change rule: OnChange even when clean, nothing while locked.
  log.clear();
  brush.SetAutoRender(false);
  brush.SetAutoRender(true);
  EXPECT_EQ(log, (std::vector<std::string>{"change"}));
  log.clear();
  brush.SetAutoRender(false);
  brush.SetDepth(7);
  brush.SetUpdateLock(true);
  // The lock outranks AutoRender, so the pending depth stays unrendered.
  brush.SetAutoRender(true);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(brush.Dirty());
}

TEST(TextBrushModel, ResetRestoresTheDefaultsButKeepsTextAndInversion) {
  TTextBrush brush;
  // Without AutoRender the reset leaves the brush dirty, which the last check relies on.
  brush.SetAutoRender(false);
  brush.SetText("Keep");
  brush.SetInvert(true);
  brush.SetTransparent(false);
  brush.SetOptionBits(3);
  brush.SetRotation(90);
  brush.SetColors(1, 2);
  brush.SetDepth(3);
  brush.SetStepX(-4);
  brush.SetStepY(9);
  brush.SetName("Other");
  brush.Font().SetName("Courier New");
  brush.Font().SetSize(8);
  brush.Font().SetStyle(fsBold);
  brush.Reset();
  EXPECT_EQ(brush.FaceColor(), RGB(255, 0, 255));
  EXPECT_EQ(brush.DepthColor(), RGB(0, 255, 255));
  EXPECT_EQ(brush.GetOptionBits(), 4);
  EXPECT_EQ(brush.Rotation(), 0);
  EXPECT_EQ(brush.Depth(), 10);
  EXPECT_EQ(brush.StepX(), 1);
  EXPECT_EQ(brush.StepY(), 1);
  EXPECT_EQ(brush.Name(), "Default");
  EXPECT_EQ(brush.Font().Name(), "Arial");
  EXPECT_EQ(brush.Font().Size(), 24);
  EXPECT_EQ(brush.Font().Style(), 0);
  EXPECT_EQ(brush.Text(), "Keep");
  // Text, inversion and transparency are also the settings that the saved record leaves out.
  EXPECT_TRUE(brush.Invert());
  EXPECT_FALSE(brush.Transparent());
  EXPECT_TRUE(brush.Modified());
  EXPECT_TRUE(brush.Dirty());
}

TEST(TextBrushModel, AssignCopiesTheSettingsAndRenders) {
  TTextBrush source;
  source.SetAutoRender(false);
  source.SetText("Source");
  source.SetDepth(2);
  source.SetInvert(true);
  source.Font().SetSize(12);
  source.SetName("Gold");

  TTextBrush target;
  target.SetAutoRender(false);
  target.SetText("Target");
  // Clears Modified, and the render clears Dirty, so that what follows shows the work of Assign
  // alone.
  target.SaveToString();
  target.Render();
  target.Assign(source);
  EXPECT_EQ(target.Depth(), 2);
  EXPECT_TRUE(target.Invert());
  EXPECT_EQ(target.Font().Size(), 12);
  EXPECT_EQ(target.Name(), "Gold");
  // The name is copied but the text is not, so a brush can take on another one's look and still
  // show its own words.
  EXPECT_EQ(target.Text(), "Target");
  EXPECT_TRUE(target.Modified());
  EXPECT_FALSE(target.Dirty());  // rendered even with AutoRender off

  // Differing only in the text: nothing is marked and the render has nothing to do.
  target.SaveToString();
  std::vector<int> codes;
  target.OnStatus = [&codes](const std::string&, int code) { codes.push_back(code); };
  source.SetText("Another");
  // The copied settings are equal, so no setter sees a change. Assign still asks for a render, but
  // a clean brush returns before its first report, which keeps the list of codes empty.
  target.Assign(source);
  EXPECT_FALSE(target.Modified());
  EXPECT_FALSE(target.Dirty());
  EXPECT_TRUE(codes.empty());

  TFont notABrush;
  notABrush.SetSize(99);
  // An object of another class is ignored: the size stays 12 and does not become 99.
  target.Assign(notABrush);
  EXPECT_EQ(target.Font().Size(), 12);
}

TEST(TextBrushModel, StatusTextsFollowTheStatus) {
  TTextBrush brush;
  EXPECT_EQ(brush.Status(), 0);
  EXPECT_EQ(brush.StatusText(), "Task successful");
}

// The real fonts: "Arial" resolves to Liberation Sans.
class RealFontBrush : public testing::Test {
 protected:
  // The probe exists for measuring and never shows anything, so one pixel is enough. It takes the
  // brush's font once; a font changed later in a test would not reach it.
  RealFontBrush() : probe(1, 1) {
    brush.SetAutoRender(false);
    probe.Canvas().Font().Assign(brush.Font());
  }
  int Width(const std::string& text) { return probe.Canvas().TextWidth(text); }
  int LineHeight() { return probe.Canvas().TextHeight("#"); }
  // Collects each colour that occurs in the result, background included.
  std::set<TColor> Colours() {
    std::set<TColor> colours;
    const TBitmap& b = brush.Bitmap();
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) colours.insert(b.Canvas().Pixel(x, y));
    return colours;
  }

  TTextBrush brush;
  TBitmap probe;
};

TEST_F(RealFontBrush, DefaultBrushMeasuresTheTextAndDrawsEveryLayerColour) {
  brush.SetText("Abc");
  brush.Render();
  const int margin = Width("W") / 3;
  EXPECT_GT(margin, 0);
  EXPECT_EQ(brush.Margin(), margin);
  EXPECT_EQ(brush.Bitmap().Width(), Width("Abc") + margin + 10);
  EXPECT_EQ(brush.Bitmap().Height(), LineHeight() + 10);
  std::set<TColor> allowed = {clBlack};
  // One colour for each of the eleven layers of depth 10: red rises and green falls while blue
  // stays at 255, and the 1 is the lift. Smoothed letter edges would add colours in between, so
  // the check also shows that text is drawn with hard edges.
  for (int p = 0; p <= 100; p += 10)
    allowed.insert(RGB(std::max(255 * p / 100, 1), std::max(255 * (100 - p) / 100, 1), 255));
  const std::set<TColor> colours = Colours();
  for (TColor colour : colours) EXPECT_TRUE(allowed.count(colour)) << std::hex << colour;
  EXPECT_TRUE(colours.count(RGB(255, 1, 255)));
  // The lowest layer must still show at the edge and not be covered completely by those above it.
  EXPECT_TRUE(colours.count(RGB(1, 255, 255)));
}

TEST_F(RealFontBrush, VerticalColumnStacksCodePoints) {
  brush.SetHorizontal(false);
  // Without an x step the width is just the widest character and the margin; the 10 in the height
  // comes from the y step that was left at 1.
  brush.SetStepX(0);
  brush.SetText("i\xC3\x89");  // "iÉ": two characters, three bytes
  brush.Render();
  EXPECT_EQ(brush.Bitmap().Width(), std::max(Width("i"), Width("\xC3\x89")) + Width("W") / 3);
  EXPECT_EQ(brush.Bitmap().Height(), 2 * LineHeight() + 10);
}

// Every pixel of a render equals what drawing each layer afresh with Qt gives.
TEST_F(RealFontBrush, CachedTextEqualsOneFreshDrawingPerLayer) {
  struct Case {
    const char* name;
    std::string text;
    bool horizontal;
    int depth, stepX, stepY, style;
  };
  const Case cases[] = {
      {"horizontal", "Glint scribe!", true, 12, 2, -1, 0},
      {"italic overhang", "fjord W", true, 6, -3, 2, fsItalic | fsBold},
      {"vertical", "Aj\xC3\xA9", false, 5, 1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brush.SetHorizontal(c.horizontal);
    brush.SetDepth(c.depth);
    brush.SetStepX(c.stepX);
    brush.SetStepY(c.stepY);
    brush.Font().SetStyle(static_cast<TFontStyles>(c.style));
    brush.SetText(c.text);
    brush.Render();
    const TBitmap& result = brush.Bitmap();

    QImage expected(result.Width(), result.Height(), QImage::Format_RGB32);
    // The same background as the brush uses, so untouched pixels compare equal.
    expected.fill(Qt::black);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Smoothing would mix neighbouring colours at the edges, and hardly any of those pixels would
    // match.
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    const QFont font = ToQFont(brush.Font());
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const std::vector<std::string> lines = c.horizontal ? std::vector{c.text} : Characters(c.text);
    // A negative step starts far enough in for the last layer to reach 0: step -3 and depth 6
    // start at 18.
    int x = c.stepX < 0 ? -c.stepX * c.depth : 0;
    int y = c.stepY < 0 ? -c.stepY * c.depth : 0;
    for (int layer = 0; layer <= c.depth; ++layer, x += c.stepX, y += c.stepY) {
      // Every case has a depth above 0, which this division needs. The colours below are the
      // default face and depth colour, written out.
      const int p = layer * 100 / c.depth;
      painter.setPen(ToQColor(brush.LiftColor(RGB(255 * p / 100, 255 * (100 - p) / 100, 255))));
      // Qt places text by its baseline, while the brush works with the top of the line, so the
      // ascent is added.
      for (size_t k = 0; k < lines.size(); ++k)
        painter.drawText(x, y + static_cast<int>(k) * metrics.height() + metrics.ascent(), ToQString(lines[k]));
    }
    // The painter has to finish before the image is read.
    painter.end();
    int differing = 0;
    int drawn = 0;
    for (int py = 0; py < result.Height(); ++py)
      for (int px = 0; px < result.Width(); ++px) {
        const QRgb want = expected.pixel(px, py);
        // The comparison counts as 1 for a pixel that differs.
        differing += result.Canvas().Pixel(px, py) != RGB(qRed(want), qGreen(want), qBlue(want));
        drawn += result.Canvas().Pixel(px, py) != clBlack;
      }
    EXPECT_EQ(differing, 0);
    // Two black images would be equal too. Asking for more coloured pixels than one row holds
    // makes sure that text was really drawn.
    EXPECT_GT(drawn, result.Width());
  }
}
