// The canvas's clipboard operations: copy, cut, paste and paste to fit. A pasted picture
// is always 24-bit with its transparency flattened onto white (the clipboard layer's rule).
// Paste reads the clipboard itself; only the enabled query uses the cached flag.
#include "engine/OperationFrame.h"
#include "engine/PixelPasses.h"
#include "platform/Clipboard.h"
#include "platform/ErrorTexts.h"

namespace {
// The clipboard's picture, read before anything changes: false with "Unexpected error" when
// it holds none, with "Task failed" when reading it failed.
bool ReadClipboardPicture(TBitmap& pasted, std::string& errorText) {
  errorText = ErrorText::Unexpected;
  try {
    if (!Clipboard().GetPicture(pasted)) return false;
  } catch (const std::exception&) {
    errorText = ErrorText::TaskFailed;
    return false;
  }
  pasted.SetPixelFormat(TPixelFormat::pf24bit);
  return true;
}

// The clipboard's picture handed to transfer(pasted, picture, fresh), which makes the new
// picture in fresh, inside the operation frame; the old picture moves into the undo slot.
template <typename Transfer>
bool PasteWith(TGlintscribe& canvas, std::string& errorText, Transfer transfer) {
  TBitmap pasted;
  if (!ReadClipboardPicture(pasted, errorText)) return false;
  return RunReplacingOperation(canvas, {}, errorText,
                               [&pasted, transfer](const TBitmap& picture, TBitmap& fresh, std::string&) {
                                 transfer(pasted, picture, fresh);
                                 return true;
                               });
}
}  // namespace

bool TGlintscribe::ClipboardHasPicture() {
  try {
    return Clipboard().HasPicture();
  } catch (const std::exception&) {
    return false;
  }
}

bool TGlintscribe::Paste(std::string& errorText) {
  return PasteWith(*this, errorText, [](TBitmap& pasted, const TBitmap&, TBitmap& fresh) { fresh.SwapPixels(pasted); });
}

bool TGlintscribe::PasteToFit(std::string& errorText) {
  return PasteWith(*this, errorText, [](TBitmap& pasted, const TBitmap& picture, TBitmap& fresh) {
    fresh.SetSizeUninitialised(picture.Width(), picture.Height());
    StretchInto(pasted, fresh);
  });
}

bool TGlintscribe::CopyToClipboard(std::string& errorText) {
  errorText = ErrorText::Unexpected;
  if (!CanCopy()) return false;
  errorText = ErrorText::TaskFailed;
  try {
    return Clipboard().SetPicture(Picture());
  } catch (const std::exception&) {
    return false;
  }
}

bool TGlintscribe::Cut(std::string& errorText) {
  errorText = ErrorText::Unexpected;
  if (!CanCut()) return false;
  errorText = ErrorText::OutOfMemory;
  if (!CopyToClipboard(errorText) || !Clear(errorText)) return false;
  Modified = true;
  return true;
}
