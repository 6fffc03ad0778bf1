// The canvas's operations on the picture as a whole: resize, shade, distort, clear, flip,
// mirror, rotate, invert and the background fill. Each takes one undo snapshot before it
// changes anything, marks the picture modified, then notifies a size change where the size
// can change, recomposes and reports the change. No exception leaves an operation.
#include <algorithm>
#include <functional>

#include "engine/Glintscribe.h"
#include "engine/Manipulation.h"
#include "engine/OperationFrame.h"
#include "engine/PixelPasses.h"
#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"
#include "platform/PixelBudget.h"

namespace {
// A manipulation routine over the whole picture, inside the frame with the enabled test. A
// routine that reports failure passes on its own message and skips the tail.
bool RunManipulation(TGlintscribe& canvas, bool enabled, bool to24Bit, TTail tail, TErrorText& error,
                     const std::function<bool(TManipulationInfo&)>& routine) {
  const TOperationSteps steps{.Enabled = enabled,
                              .WorkText = ErrorText::Unexpected,
                              .Tail = tail,
                              .TailAfterFailure = TTail::tNone,
                              .TailAfterException = tail};
  return RunPictureOperation(canvas, steps, error, [&canvas, to24Bit, &routine](TErrorText& stepError) {
    if (to24Bit) canvas.Picture().SetPixelFormat(TPixelFormat::pf24bit);
    TManipulationInfo info;
    info.Bitmap = &canvas.Picture();
    info.Area = ImageBounds(&canvas.Picture());
    info.Inclusive = true;
    if (routine(info)) return true;
    stepError = info.ErrorText;
    return false;
  });
}

// The picture at a new size in resized: stretched over it, centred on the background colour,
// or kept at the top-left with the added area in the colour of the picture's brush, as a
// resize in place would fill it.
void BuildResized(TGlintscribe& canvas, const TBitmap& picture, TBitmap& resized, int width, int height, bool fit,
                  bool center) {
  if (fit) {
    resized.SetSizeUninitialised(width, height);
    StretchInto(picture, resized);
  } else if (center) {
    resized.SetSizeUninitialised(width, height);
    canvas.FillPicture(resized, canvas.BackgroundColor);
    CentreInto(picture, resized);
  } else {
    resized.Canvas().Brush.Color = picture.Canvas().Brush.Color;
    resized.AssignResized(picture, width, height);
  }
}
}  // namespace

bool TGlintscribe::ResizePicture(int width, int height, bool fit, bool center, TErrorText& error) {
  error = ErrorText::OutOfMemory;
  const int side = static_cast<int>(kMaxBitmapSide);
  width = std::clamp(width, 1, side);
  height = std::clamp(height, 1, side);
  if (width == Picture().Width() && height == Picture().Height()) return true;
  const TOperationSteps steps{.Mark = TModifiedMark::mmAfterWork, .WorkText = ErrorText::OutOfMemory};
  return RunReplacingOperation(*this, steps, error, [&](const TBitmap& picture, TBitmap& resized, TErrorText& made) {
    MakingSize(made, width, height, [&] { BuildResized(*this, picture, resized, width, height, fit, center); });
    return true;
  });
}

bool TGlintscribe::Shade(int percent, TErrorText& error) {
  return RunPictureOperation(*this, {}, error, [this, percent](TErrorText&) {
    Picture().SetPixelFormat(TPixelFormat::pf24bit);
    return ShadeBitmap(Picture(), percent);
  });
}

bool TGlintscribe::Distort(int amount, TErrorText& error) {
  return RunPictureOperation(*this, {}, error, [this, amount](TErrorText&) {
    Picture().SetPixelFormat(TPixelFormat::pf24bit);
    DistortBitmap(Picture(), amount, Random);
    return true;
  });
}

bool TGlintscribe::Clear(TErrorText& error) {
  const TOperationSteps steps{.Enabled = CanClear(),
                              .Mark = TModifiedMark::mmAfterWork,
                              .WorkText = ErrorText::OutOfMemory,
                              .Tail = TTail::tCompose,
                              .TailAfterFailure = TTail::tNone,
                              .TailAfterException = TTail::tCompose};
  return RunPictureOperation(*this, steps, error,
                             [this](TErrorText&) { return FillPicture(Picture(), BackgroundColor); });
}

bool TGlintscribe::FlipMirror(TFlipMirrorMode mode, TErrorText& error) {
  return RunManipulation(*this, CanFlipMirror(), false, TTail::tSizeAndCompose, error, [mode](TManipulationInfo& info) {
    if (mode == TFlipMirrorMode::fmFlip) return FlipImage(info);
    if (mode == TFlipMirrorMode::fmMirror) return MirrorImage(info);
    return true;
  });
}

// A turn makes a new picture, so the old one moves into the undo slot; an angle that turns
// nothing, or that the rotation routine rejects, takes the routine's own way.
bool TGlintscribe::Rotate(int angle, TErrorText& error) {
  const int quarters = QuarterTurnsOf(angle);
  if (quarters < 1)
    return RunManipulation(*this, CanRotate(), true, TTail::tSizeAndCompose, error,
                           [angle](TManipulationInfo& info) { return RotateImage(info, angle); });
  const TOperationSteps steps{
      .Enabled = CanRotate(), .WorkText = ErrorText::Unexpected, .TailAfterFailure = TTail::tNone};
  return RunReplacingOperation(*this, steps, error,
                               [quarters](const TBitmap& picture, TBitmap& turned, TErrorText& turnError) {
                                 // As the rotation routine, a turn that gets no memory fails
                                 // with its text and no tail.
                                 try {
                                   TurnInto(picture, turned, quarters);
                                   return true;
                                 } catch (const std::exception&) {
                                   turnError = ErrorText::OutOfMemory;
                                   return false;
                                 }
                               });
}

bool TGlintscribe::Invert(TErrorText& error) {
  return RunManipulation(*this, CanInvert(), true, TTail::tCompose, error, InvertImage);
}

bool TGlintscribe::SetBackgroundColor(TColor color, std::string& errorText) {
  if (color == BackgroundColor) return true;
  const bool filled = SaveUndo(errorText) && FillPicture(Picture(), color);
  if (filled) {
    BackgroundColor = color;
    Modified = true;
  }
  RunTail(*this, TTail::tCompose);
  return filled;
}
