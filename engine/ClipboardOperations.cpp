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
bool ReadClipboardPicture(TBitmap& pasted, TErrorText& error) {
  error = ErrorText::Unexpected;
  try {
    if (!Clipboard().GetPicture(pasted)) return false;
  } catch (const std::bad_alloc&) {
    error = ErrorText::TaskFailed;
    return false;
  } catch (const std::exception& e) {
    error = ErrorText::TaskFailed;
    error.Because(e.what());
    return false;
  }
  pasted.SetPixelFormat(TPixelFormat::pf24bit);
  return true;
}

// The clipboard's picture handed to transfer(pasted, picture, fresh), which makes the new
// picture in fresh, inside the operation frame; the old picture moves into the undo slot.
template <typename Transfer>
bool PasteWith(TGlintscribe& canvas, TErrorText& error, Transfer transfer) {
  TBitmap pasted;
  if (!ReadClipboardPicture(pasted, error)) return false;
  return RunReplacingOperation(canvas, {}, error,
                               [&pasted, transfer](const TBitmap& picture, TBitmap& fresh, TErrorText& made) {
                                 transfer(pasted, picture, fresh, made);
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

bool TGlintscribe::Paste(TErrorText& error) {
  return PasteWith(*this, error,
                   [](TBitmap& pasted, const TBitmap&, TBitmap& fresh, TErrorText&) { fresh.SwapPixels(pasted); });
}

bool TGlintscribe::PasteToFit(TErrorText& error) {
  return PasteWith(*this, error, [](TBitmap& pasted, const TBitmap& picture, TBitmap& fresh, TErrorText& made) {
    MakingSize(made, picture.Width(), picture.Height(),
               [&] { fresh.SetSizeUninitialised(picture.Width(), picture.Height()); });
    StretchInto(pasted, fresh);
  });
}

bool TGlintscribe::CopyToClipboard(TErrorText& error) {
  error = ErrorText::Unexpected;
  if (!CanCopy()) return false;
  error = ErrorText::TaskFailed;
  try {
    return Clipboard().SetPicture(Picture());
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::exception& e) {
    error.Because(e.what());
    return false;
  }
}

bool TGlintscribe::Cut(TErrorText& error) {
  error = ErrorText::Unexpected;
  if (!CanCut()) return false;
  error = ErrorText::OutOfMemory;
  if (!CopyToClipboard(error) || !Clear(error)) return false;
  Modified = true;
  return true;
}
