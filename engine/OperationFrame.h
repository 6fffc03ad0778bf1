// The one frame of the canvas's picture operations: the enabled test, the undo snapshot
// before anything changes, the modified mark, the work, and the tail (the size-change
// notification where the size can change, the recompose of the display and the change
// event, in that order). How the operations differ inside it is data: TOperationSteps.
#pragma once

#include <functional>
#include <new>
#include <optional>
#include <string>

#include "engine/Glintscribe.h"
#include "platform/ErrorTexts.h"

enum class TTail { tNone, tCompose, tSizeAndCompose };

// When the picture is marked modified: before the work starts, or once it succeeded.
enum class TModifiedMark { mmBeforeWork, mmAfterWork };

struct TOperationSteps {
  // The enabled test ("Unexpected error" while it is asked); none when empty.
  std::optional<bool> Enabled = std::nullopt;
  // The snapshot ("Out of memory"); when it fails the operation ends at once, tail and all.
  bool TakeUndo = true;
  TModifiedMark Mark = TModifiedMark::mmBeforeWork;
  // The error text while the work runs; the work may set a text of its own.
  const char* WorkText = ErrorText::TaskFailed;
  // The tail after the work succeeded, after it returned false, and after it raised.
  TTail Tail = TTail::tSizeAndCompose;
  TTail TailAfterFailure = TTail::tSizeAndCompose;
  TTail TailAfterException = TTail::tSizeAndCompose;
};

// The work of one operation: true on success; it may leave its own error text and cause.
using TOperationWork = std::function<bool(TErrorText& error)>;

// Runs the steps around the work; true when the work succeeded. A standard exception from
// the work ends it as a failure with the step's text; its what() becomes the cause, except
// for a memory failure, which names itself in the text (its road names the size it
// refused, see MakingSize). Other exceptions travel on to the edge.
bool RunPictureOperation(TGlintscribe& canvas, const TOperationSteps& steps, TErrorText& error,
                         const TOperationWork& work);

// The work of an operation whose result is a new picture: it builds fresh from the picture,
// which it leaves as it was; true on success. It may leave its own error text.
using TReplacingWork = std::function<bool(const TBitmap& picture, TBitmap& fresh, TErrorText& error)>;

// The same frame for an operation whose result is a new picture; it always takes the snapshot
// (steps.TakeUndo is not asked). Its snapshot is not a copy:
// the old snapshot is dropped first, the new picture is built beside the old one, and the old
// one then moves into the undo slot, so that the old and the new picture and the display are
// all the memory it holds. When the work fails or raises, the picture is still the old one
// and the snapshot is taken as a copy, as the copying frame would have left it.
bool RunReplacingOperation(TGlintscribe& canvas, TOperationSteps steps, TErrorText& error, const TReplacingWork& work);

// "WIDTH x HEIGHT", the cause of a picture of that size that could not be made.
std::string PictureSizeText(int width, int height);

// Runs make, which makes a width x height picture; when that gets no memory, the size becomes
// the cause of error and the failure travels on.
template <class Make>
void MakingSize(TErrorText& error, int width, int height, Make&& make) {
  try {
    make();
  } catch (const std::bad_alloc&) {
    error.Because(PictureSizeText(width, height));
    throw;
  }
}

// Runs a tail; an exception from a handler is swallowed.
void RunTail(TGlintscribe& canvas, TTail tail);
