// The common frame of the picture operations and their tail.
#include "engine/OperationFrame.h"

bool RunPictureOperation(TGlintscribe& canvas, const TOperationSteps& steps, std::string& errorText,
                         const TOperationWork& work) {
  if (steps.Enabled) {
    // Set before the test, so a disabled operation returns with this text, its picture, undo
    // snapshot and modified mark untouched.
    errorText = ErrorText::Unexpected;
    if (!*steps.Enabled) return false;
  }
  errorText = ErrorText::OutOfMemory;
  if (steps.TakeUndo && !canvas.SaveUndo(errorText)) return false;
  if (steps.Mark == TModifiedMark::mmBeforeWork) canvas.Modified = true;
  errorText = steps.WorkText;
  // An exception skips the assignment after the work, so the tail for that case has to be in place
  // beforehand.
  TTail tail = steps.TailAfterException;
  bool succeeded = false;
  try {
    succeeded = work(errorText);
    tail = succeeded ? steps.Tail : steps.TailAfterFailure;
    if (succeeded && steps.Mark == TModifiedMark::mmAfterWork) canvas.Modified = true;
  } catch (...) {
    succeeded = false;
  }
  RunTail(canvas, tail);
  // On success errorText still holds WorkText unless the work changed it; only the result tells
  // the outcome.
  return succeeded;
}

bool RunReplacingOperation(TGlintscribe& canvas, TOperationSteps steps, std::string& errorText,
                           const TReplacingWork& work) {
  if (steps.Enabled) {
    errorText = ErrorText::Unexpected;
    if (!*steps.Enabled) return false;
    // Asked here because a disabled operation must keep its old snapshot; cleared so that the
    // inner frame does not ask again.
    steps.Enabled.reset();
  }
  steps.TakeUndo = false;
  canvas.ClearUndo();
  const auto snapshotOfUnchanged = [&canvas] {
    // A failed snapshot must not overwrite the error text that the work left.
    std::string ignored;
    canvas.SaveUndo(ignored);
  };
  return RunPictureOperation(canvas, steps, errorText, [&](std::string& text) {
    TBitmap fresh;
    bool built = false;
    try {
      built = work(canvas.Picture(), fresh, text);
    } catch (...) {
      snapshotOfUnchanged();
      // Raised again so that the frame picks TailAfterException rather than TailAfterFailure.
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

void RunTail(TGlintscribe& canvas, TTail tail) {
  if (tail == TTail::tNone) return;
  try {
    // A step that raises skips those after it, but the operation's result stands.
    if (tail == TTail::tSizeAndCompose) canvas.SizeChanged();
    canvas.Compose();
    canvas.DoChange();
  } catch (...) {
  }
}
