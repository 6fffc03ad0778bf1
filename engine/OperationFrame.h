// The common frame of the canvas's picture operations: the undo snapshot before anything
// changes, the modified mark, the work, and the tail (the size-change notification where the
// size can change, the recompose of the display and the change event, in that order).
#pragma once

#include <string>

#include "engine/Glintscribe.h"
#include "platform/ErrorTexts.h"

enum class TTail { tNone, tCompose, tSizeAndCompose };

// Runs the tail; an exception from a handler is swallowed.
void RunTail(TGlintscribe& canvas, TTail tail);

// Snapshot ("Out of memory"; on failure false at once), Modified, then the work on the
// picture with "Task failed" preset (an exception counts as false), then the whole tail
// whatever the work gave.
template <typename Work>
bool RunTaskOnPicture(TGlintscribe& canvas, std::string& errorText, Work work) {
  errorText = ErrorText::OutOfMemory;
  if (!canvas.SaveUndo(errorText)) return false;
  canvas.Modified = true;
  errorText = ErrorText::TaskFailed;
  bool result = false;
  try {
    result = work(canvas.Picture());
  } catch (...) {
    result = false;
  }
  RunTail(canvas, TTail::tSizeAndCompose);
  return result;
}
