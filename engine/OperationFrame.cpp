// The common frame of the picture operations and their tail.
#include "engine/OperationFrame.h"

#include <exception>

#include "support/General.h"

bool RunPictureOperation(TGlintscribe& canvas, const TOperationSteps& steps, TErrorText& error,
                         const TOperationWork& work) {
  if (steps.Enabled) {
    error = ErrorText::Unexpected;
    if (!*steps.Enabled) return false;
  }
  error = ErrorText::OutOfMemory;
  if (steps.TakeUndo && !canvas.SaveUndo(error.Text)) return false;
  if (steps.Mark == TModifiedMark::mmBeforeWork) canvas.Modified = true;
  error = steps.WorkText;
  TTail tail = steps.TailAfterException;
  bool succeeded = false;
  try {
    succeeded = work(error);
    tail = succeeded ? steps.Tail : steps.TailAfterFailure;
    if (succeeded && steps.Mark == TModifiedMark::mmAfterWork) canvas.Modified = true;
  } catch (const std::bad_alloc&) {
    succeeded = false;
  } catch (const std::exception& e) {
    error.Because(e.what());
    succeeded = false;
  }
  RunTail(canvas, tail);
  return succeeded;
}

bool RunReplacingOperation(TGlintscribe& canvas, TOperationSteps steps, TErrorText& error, const TReplacingWork& work) {
  if (steps.Enabled) {
    error = ErrorText::Unexpected;
    if (!*steps.Enabled) return false;
    steps.Enabled.reset();
  }
  steps.TakeUndo = false;
  canvas.ClearUndo();
  const auto snapshotOfUnchanged = [&canvas] {
    std::string ignored;
    canvas.SaveUndo(ignored);
  };
  return RunPictureOperation(canvas, steps, error, [&](TErrorText& stepError) {
    TBitmap fresh;
    bool built = false;
    try {
      built = work(canvas.Picture(), fresh, stepError);
    } catch (...) {
      snapshotOfUnchanged();
      throw;
    }
    if (!built) {
      snapshotOfUnchanged();
      return false;
    }
    canvas.ReplacePicture(fresh);
    return true;
  });
}

std::string PictureSizeText(int width, int height) { return IntToText(width) + " x " + IntToText(height); }

void RunTail(TGlintscribe& canvas, TTail tail) {
  if (tail == TTail::tNone) return;
  try {
    if (tail == TTail::tSizeAndCompose) canvas.SizeChanged();
    canvas.Compose();
    canvas.DoChange();
  } catch (const std::exception&) {
  }
}
