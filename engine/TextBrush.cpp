// TTextBrush: the model with its change rules, the status reports and the layered renderer.
#include "engine/TextBrush.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

#include "engine/Manipulation.h"
#include "engine/TextEngine.h"
#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"
#include "platform/PixelBudget.h"
#include "platform/Tick.h"
#include "support/General.h"
#include "support/Language.h"

namespace {
// Setters of painted settings go through MarkChanged, which raises the dirty flag and calls
// Changed; that notifies the owner and renders unless the brush is locked or automatic rendering
// is off. Render draws into a local bitmap through RenderLayers and Manipulate, and TakeResult
// swaps it in only when both succeeded, so the previous picture survives a failed or aborted
// render. Status handlers run in the middle of drawing and may call setters or request an abort,
// hence the local copies in the loop and the busy flag.
constexpr uint32_t kProgressInterval = 300;
// The record keeps the depth in a single byte, so 255 is the largest value it can hold.
constexpr int kMaxDepth = 255;
constexpr int kMaxStep = 1000;

// The characters of a UTF-8 text, one code point each; a byte that starts no valid
// sequence is a character of its own.
std::vector<std::string> SplitCodePoints(const std::string& text) {
  std::vector<std::string> characters;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
      length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
      length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
      length = 4;
    size_t end = i + 1;
    while (end < text.size() && end < i + length && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    // A sequence cut short falls back to its lead byte alone and the scan resumes at the next
    // byte: E2 82 41 gives three characters, E2, 82 and 41.
    if (end != i + length) end = i + 1;
    characters.push_back(text.substr(i, end - i));
    i = end;
  }
  return characters;
}

// The blend of face and depth colour at P percent of the face.
TColor Blend(TColor face, TColor depth, int percent) {
  // The ends are exact: 100 gives the face, 0 the depth colour. Face RGB(255, 0, 255) and depth
  // RGB(0, 255, 255) at 50 percent give RGB(127, 127, 255), as the division drops the remainder.
  const auto mix = [percent](int f, int d) { return (f * percent + d * (100 - percent)) / 100; };
  return RGB(mix(GetRValue(face), GetRValue(depth)), mix(GetGValue(face), GetGValue(depth)),
             mix(GetBValue(face), GetBValue(depth)));
}
}  // namespace

TTextBrush::TTextBrush() : bitmap_(std::make_unique<TBitmap>()), font_(std::make_unique<TFont>()) {
  bitmap_->SetPixelFormat(TPixelFormat::pf24bit);
  font_->OnChange = [this](TObject*) { FontChanged(); };
  Reset();
}

// The callback captures this, so it is cut before the members are destroyed.
TTextBrush::~TTextBrush() { font_->OnChange = nullptr; }

// The lock holds back the notifications of SetColors and the font setters, so one Changed at the
// end covers them all. It is then cleared even if the caller had set it. Text, inversion and
// transparency keep their values.
void TTextBrush::Reset() {
  updateLock_ = true;
  try {
    using Defaults = TTextBrushDefaults;
    SetColors(Defaults::FaceColor, Defaults::DepthColor);
    font_->SetName(Defaults::FontName);
    font_->SetSize(Defaults::FontSize);
    font_->SetStyle(0);
    mirror_ = Defaults::Mirror;
    flip_ = Defaults::Flip;
    rotation_ = Defaults::Rotation;
    horizontal_ = Defaults::Horizontal;
    depth_ = Defaults::Depth;
    stepX_ = Defaults::StepX;
    stepY_ = Defaults::StepY;
    modified_ = true;
    dirty_ = true;
    name_ = Defaults::Name;
  } catch (const std::exception&) {
  }
  updateLock_ = false;
  Changed();
}

// A source of another class is ignored. Only differing values are copied and counted, so assigning
// an equal brush does not mark this one, though OnChange can still fire through Changed.
void TTextBrush::Assign(const TObject& source) {
  const auto* other = dynamic_cast<const TTextBrush*>(&source);
  if (!other) return;
  const bool savedLock = updateLock_;
  updateLock_ = true;
  bool differed = false;
  const auto take = [&differed](auto& field, const auto& value) {
    if (field == value) return;
    field = value;
    differed = true;
  };
  try {
    take(rotation_, other->rotation_);
    take(mirror_, other->mirror_);
    take(flip_, other->flip_);
    take(faceColor_, other->faceColor_);
    take(depthColor_, other->depthColor_);
    take(depth_, other->depth_);
    take(stepX_, other->stepX_);
    take(stepY_, other->stepY_);
    const TFont& font = *other->font_;
    if (font_->Name() != font.Name() || font_->Style() != font.Style() || font_->Charset() != font.Charset() ||
        font_->Size() != font.Size() || font_->Color() != font.Color()) {
      font_->Assign(font);
      differed = true;
    }
    take(transparent_, other->transparent_);
    take(horizontal_, other->horizontal_);
    take(invert_, other->invert_);
    name_ = other->name_;
  } catch (const std::exception&) {
  }
  if (differed) modified_ = dirty_ = true;
  updateLock_ = savedLock;
  Changed();
  // Draws also when Changed held back because of a lock or switched-off automatic rendering; if
  // Changed has already rendered, the brush is no longer dirty and this returns at once.
  Render();
}

void TTextBrush::MarkChanged(bool modifies) {
  if (modifies) modified_ = true;
  dirty_ = true;
  Changed();
}

void TTextBrush::SetRotation(int degrees) {
  if (degrees == rotation_) return;
  rotation_ = degrees;
  MarkChanged(true);
}

void TTextBrush::SetMirror(bool mirror) {
  if (mirror == mirror_) return;
  mirror_ = mirror;
  MarkChanged(true);
}

void TTextBrush::SetFlip(bool flip) {
  if (flip == flip_) return;
  flip_ = flip;
  MarkChanged(true);
}

void TTextBrush::SetColors(TColor face, TColor depth) {
  if (face == faceColor_ && depth == depthColor_) return;
  faceColor_ = face;
  depthColor_ = depth;
  MarkChanged(true);
}

void TTextBrush::SetFaceColor(TColor colour) { SetColors(colour, depthColor_); }
void TTextBrush::SetDepthColor(TColor colour) { SetColors(faceColor_, colour); }

void TTextBrush::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  MarkChanged(false);
}

void TTextBrush::SetDepth(int depth) {
  depth = Clamp(depth, 0, kMaxDepth);
  if (depth == depth_) return;
  depth_ = depth;
  MarkChanged(true);
}

void TTextBrush::SetStepX(int step) {
  step = Clamp(step, -kMaxStep, kMaxStep);
  if (step == stepX_) return;
  stepX_ = step;
  MarkChanged(true);
}

void TTextBrush::SetStepY(int step) {
  step = Clamp(step, -kMaxStep, kMaxStep);
  if (step == stepY_) return;
  stepY_ = step;
  MarkChanged(true);
}

void TTextBrush::SetAutoRender(bool autoRender) {
  if (autoRender == autoRender_) return;
  autoRender_ = autoRender;
  Changed();
}

void TTextBrush::SetHorizontal(bool horizontal) {
  if (horizontal == horizontal_) return;
  horizontal_ = horizontal;
  MarkChanged(true);
}

void TTextBrush::SetInvert(bool invert) {
  if (invert == invert_) return;
  invert_ = invert;
  MarkChanged(true);
}

uint8_t TTextBrush::GetOptionBits() const { return (mirror_ ? 1 : 0) | (flip_ ? 2 : 0) | (horizontal_ ? 4 : 0); }

// Peels the bits off from the top: 6 sets horizontal_ and leaves 2, which sets flip_ and leaves 0,
// which clears mirror_. All three change under one mark.
void TTextBrush::SetOptionBits(uint8_t bits) {
  if (bits == GetOptionBits()) return;
  horizontal_ = bits >= 4;
  if (bits >= 4) bits -= 4;
  flip_ = bits >= 2;
  if (bits >= 2) bits -= 2;
  mirror_ = bits >= 1;
  MarkChanged(true);
}

void TTextBrush::FontChanged() { MarkChanged(true); }

// The owner is told before the render, so settings its handler changes are already in the picture.
// With nothing dirty, OnChange still fires but Render does nothing.
void TTextBrush::Changed() {
  if (updateLock_ || !autoRender_) return;
  DoChange();
  Render();
}

void TTextBrush::DoChange() { CallHandler(this, OnChange); }

void TTextBrush::DoStatus(const std::string& text, int code) {
  if (!OnStatus) return;
  try {
    OnStatus(text, code);
  } catch (...) {  // the owner's handler: nothing it throws stops a render
  }
}

void TTextBrush::StatusReady() { DoStatus(Translate("Ready"), kStatusMessage); }

void TTextBrush::StatusOutOfMemory() {
  DoStatus(Translate("Error") + ":" + Translate(ErrorText::OutOfMemory), kStatusRenderError);
}

std::string TTextBrush::StatusText() const {
  switch (status_) {
    case tbSuccess:
      return ErrorText::TaskSuccessful;
    case tbOutOfMemory:
      return ErrorText::OutOfMemory;
    case tbFileNotFound:
      return ErrorText::FileNotFound;
    case tbFileInUse:
      return ErrorText::FileInUse;
    case tbUnknownFormat:
      return ErrorText::UnknownFormat;
    case tbDataCorrupt:
    case tbTooShort:
      return ErrorText::DataCorrupt;
    case tbFontFailed:
      return fontStatusText_;
    default:
      return ErrorText::Unexpected;
  }
}

void TTextBrush::SetTextEngine(TTextEngine* engine) { textEngine_ = engine; }

void TTextBrush::Render() {
  // A status handler that lets messages run may call back in; the running render
  // finishes first and whatever changed meanwhile stays due.
  if (!dirty_ || busy_) return;
  busy_ = true;
  abortRequest_ = false;
  // Cleared before drawing, not after: a setter called from a status handler raises it again, and
  // clearing it at the end would lose that change.
  dirty_ = false;
  try {
    minLevel_ = MinChannelLevel();
    TBitmap work;
    work.SetPixelFormat(TPixelFormat::pf24bit);
    const bool drawn = horizontal_ ? RenderHorizontal(work) : RenderVertical(work);
    if (drawn && Manipulate(work)) TakeResult(work);
    StatusReady();
  } catch (const std::exception&) {
    StatusOutOfMemory();
  }
  // An aborted render stays due. One that failed does not, so the next Render skips it until
  // something marks the brush again.
  dirty_ = dirty_ || abortRequest_;
  busy_ = false;
}

// The order matters: mirroring and then turning by 90 degrees gives a different picture from
// turning first. The first step that fails ends the chain, and Render then keeps the old bitmap.
bool TTextBrush::Manipulate(TBitmap& work) {
  work.SetPixelFormat(TPixelFormat::pf24bit);
  TManipulationInfo info;
  info.Bitmap = &work;
  info.Area = ImageBounds(&work);
  info.Inclusive = true;
  if (flip_ && !FlipImage(info)) return false;
  if (mirror_ && !MirrorImage(info)) return false;
  if (rotation_ != 0 && rotation_ != 360 && !RotateImage(info, rotation_)) return false;
  return true;
}

void TTextBrush::TakeResult(TBitmap& work) {
  // After the swap work holds the previous picture, which goes away with Render's local bitmap.
  bitmap_->Swap(work);
  bitmap_->SetPixelFormat(TPixelFormat::pf24bit);
  bitmap_->SetTransparentColor(clBlack);
  bitmap_->SetTransparentMode(TTransparentMode::tmFixed);
  bitmap_->SetTransparent(transparent_);
}

// Writes rising red levels into a one-pixel bitmap until one does not read back as black. Level 0
// is black itself, so the normal result is at least 1, which is also the answer when the probe
// fails.
int TTextBrush::MinChannelLevel() const {
  try {
    TBitmap probe(1, 1);
    for (int n = 0; n <= 255; ++n) {
      probe.Canvas().SetPixel(0, 0, RGB(n, 0, 0));
      if (probe.Canvas().Pixel(0, 0) != 0) return n;
    }
  } catch (const std::exception&) {
  }
  return 1;
}

// The top byte is carried over unchanged. With minLevel_ 1, RGB(255, 0, 255) becomes RGB(255, 1,
// 255).
TColor TTextBrush::LiftColor(TColor colour) const {
  const int low = minLevel_;
  const TColor top = static_cast<TColor>(static_cast<uint32_t>(colour) & 0xFF000000u);
  return top |
         RGB(std::max(GetRValue(colour), low), std::max(GetGValue(colour), low), std::max(GetBValue(colour), low));
}

void TTextBrush::FillBitmap(TBitmap& bitmap, TColor colour) {
  bitmap.Canvas().Brush.Color = colour;
  bitmap.Canvas().Brush.Style = TBrushStyle::bsSolid;
  bitmap.Canvas().FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

bool TTextBrush::RenderHorizontal(TBitmap& work) { return RenderLayers(work, false); }
bool TTextBrush::RenderVertical(TBitmap& work) { return RenderLayers(work, true); }

bool TTextBrush::RenderLayers(TBitmap& work, bool vertical) {
  try {
    DoStatus(Translate("Working..."), 0);
    // Copies for the whole run: a status handler may call setters between layers, and the loop
    // must keep to the values the bitmap was sized for.
    const std::string text = text_;
    // Without a step all layers would land on the same spot, so one in the face colour is enough.
    const int layers = (stepX_ == 0 && stepY_ == 0) ? 0 : depth_;
    const int stepX = stepX_;
    const int stepY = stepY_;
    TCanvas& canvas = work.Canvas();
    canvas.Font().Assign(*font_);
    TTextEngine& engine = textEngine_ ? *textEngine_ : CanvasTextEngine();
    margin_ = engine.TextWidth(canvas, "W") / 3;
    const int lineHeight = engine.TextHeight(canvas, "#");

    std::vector<std::string> characters;
    int64_t cellWidth = 0;
    int64_t cellHeight = lineHeight;
    if (vertical) {
      characters = SplitCodePoints(text);
      for (const std::string& character : characters)
        cellWidth = std::max<int64_t>(cellWidth, engine.TextWidth(canvas, character));
      cellHeight = static_cast<int64_t>(characters.size()) * lineHeight;
    } else {
      cellWidth = engine.TextWidth(canvas, text);
    }
    // Depth 10 with steps of 1 adds 10 pixels each way. The sums are 64-bit and pass the budget
    // check before they are narrowed to int for SetSize.
    const int64_t width = cellWidth + margin_ + int64_t{std::abs(stepX)} * layers;
    const int64_t height = cellHeight + int64_t{std::abs(stepY)} * layers;
    if (!WithinPixelBudget(width, height)) throw EOutOfMemory();
    work.SetSize(static_cast<int>(width), static_cast<int>(height));
    FillBitmap(work, clBlack);

    // With a negative step the first layer starts at the far side so that the last one ends at 0:
    // step -2 with 10 layers starts at 20.
    int x = stepX < 0 ? -stepX * layers : 0;
    int y = stepY < 0 ? -stepY * layers : 0;
    TColor face = faceColor_;
    TColor depth = depthColor_;
    // Only the local colours are inverted; the stored ones, and so a saved record, stay as set.
    if (invert_) {
      face = ContrastColor(face, 0);
      depth = ContrastColor(depth, 0);
    }
    uint32_t reported = GetTickCount();
    for (int i = 0; i <= layers; ++i) {
      if (abortRequest_) return false;
      if (GetTickCount() - reported >= kProgressInterval) {
        DoStatus(Translate("Working..."), (i + 1) * 100 / (layers + 1));
        reported = GetTickCount();
      }
      // The depth colour is drawn first and the face last, on top: depth 3 gives 0, 33, 66 and 100
      // percent. The test for 0 layers avoids a division by zero.
      const int percent = layers == 0 ? 100 : i * 100 / layers;
      canvas.Font().SetColor(LiftColor(Blend(face, depth, percent)));
      // A solid brush would paint a box behind the text and cover the layers below.
      canvas.Brush.Style = TBrushStyle::bsClear;
      if (vertical) {
        for (size_t k = 0; k < characters.size(); ++k)
          engine.TextOut(canvas, x, y + static_cast<int>(k) * lineHeight, characters[k]);
      } else {
        engine.TextOut(canvas, x, y, text);
      }
      x += stepX;
      y += stepY;
    }
    StatusReady();
    return true;
  } catch (const std::exception&) {
    StatusOutOfMemory();
    return false;
  }
}
