// TGlintscribe: opening a picture file of any format the program reads, and saving the picture
// in the format that the file name's extension names. Every save replaces its file atomically,
// so a failed save leaves the old file as it was.
#include <cstring>

#include "engine/Formats.h"
#include "engine/Glintscribe.h"
#include "formats/GeneralError.h"
#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"
#include "platform/FailureCause.h"
#include "platform/PictureRegistry.h"
#include "platform/SafeFile.h"
#include "support/Paths.h"

namespace {
bool IsEmptyBitmap(const TBitmap& bitmap) { return bitmap.Width() < 1 || bitmap.Height() < 1; }

// The loaded picture as the canvas keeps it: the graphic drawn onto white, so that transparent
// parts come out white; an opaque picture hands its pixels over instead of being drawn.
void TakeLoadedPicture(TGraphic& graphic, TBitmap& work, std::string& errorText) {
  errorText = ErrorText::OutOfMemory;
  if (graphic.ReleasePicture(work)) return;
  work.SetSize(graphic.Width(), graphic.Height());
  work.Canvas().Brush.Color = clWhite;
  work.Canvas().FillRect(Rect(0, 0, work.Width(), work.Height()));
  errorText = ErrorText::UnknownFormat;
  work.Canvas().Draw(0, 0, graphic);
}

// The file through the class registered for its extension, else, with the retry, as a
// Windows bitmap. Without the retry a reader's failure gives its own text; with it, reason
// takes the registered class's message, or the bitmap reader's when no class is registered
// for the extension.
bool LoadRegisteredFile(const std::string& fileName, bool bitmapRetry, TPicture& picture, TBitmap& fallback,
                        TGraphic*& loaded, TErrorText& error, std::string& reason) {
  try {
    picture.LoadFromFile(fileName);
    loaded = picture.Graphic();
    return true;
  } catch (const EGeneralError& failure) {
    if (bitmapRetry) {
      reason = failure.what();
    } else {
      error = failure.what();
    }
  } catch (const std::exception& failure) {
    reason = failure.what();
  }
  if (!bitmapRetry) return false;
  try {
    fallback.LoadFromFile(fileName);
    loaded = &fallback;
    return true;
  } catch (const std::exception& error) {
    if (!CreateGraphicForExtension(GetFileExtension(fileName, true))) reason = error.what();
    return false;
  }
}

// The cause of a failed step on the file: the system's reason noted meanwhile, else the
// reader's message, else the file's name alone.
std::string FileCause(const TFailureCause& noted, const std::string& fileName, const std::string& reason) {
  if (!noted.Reason().empty()) return noted.Reason();
  return reason.empty() ? fileName : fileName + ": " + reason;
}
}  // namespace

bool TGlintscribe::Open(const std::string& fileName, TErrorText& error) { return LoadFromFile(false, fileName, error); }

bool TGlintscribe::LoadFromFile(bool keepUndo, const std::string& fileName, TErrorText& error) {
  bool result = false;
  const TFailureCause noted;
  std::string reason;
  try {
    error = ErrorText::OutOfMemory;
    TPicture picture;
    TBitmap fallback;
    TBitmap work;
    work.SetPixelFormat(TPixelFormat::pf24bit);
    error = ErrorText::FileNotFound;
    if (!FileFound(fileName)) {
      result = false;
    } else if (!AskPermission(OnQueryOpen)) {
      result = true;
    } else {
      error = ErrorText::UnknownFormat;
      const TPictureFormat* format = PictureFormatOf(GetFileExtension(fileName, true));
      TGraphic* loaded = nullptr;
      const bool read =
          LoadRegisteredFile(fileName, !format || format->BitmapRetry, picture, fallback, loaded, error, reason);
      if (read) {
        error = ErrorText::OutOfMemory;
        if (!keepUndo) ClearUndo();
        TakeLoadedPicture(*loaded, work, error.Text);
      }
      if (read && !IsEmptyBitmap(work)) {
        Modified = false;
        FileName = fileName;
        HasFileName = true;
        picture_->Swap(work);
        picture_->SetPixelFormat(TPixelFormat::pf24bit);
        SizeChanged();
        result = true;
      }
    }
  } catch (const std::exception& failure) {
    reason = failure.what();
    result = false;
  }
  if (!result) error.Because(FileCause(noted, fileName, reason));
  Compose();
  DoChange();
  return result;
}

bool TGlintscribe::Save(TErrorText& error) {
  error = ErrorText::Unexpected;
  return HasFileName && SaveToFile(FileName, error);
}

// Where the old file used to be deleted first, the save now only checks that it can be
// replaced; the writers replace it atomically, so a failed save keeps it whole. A missing
// folder says "Path not found", any other reason (something other than a file at the name,
// a folder that takes no new entries) "File in use".
bool TGlintscribe::SaveToFile(const std::string& fileName, TErrorText& error) {
  const TFailureCause noted;
  try {
    error = ErrorText::FileInUse;
    const TSafeWriteFailure blocker = ReplaceBlocker(fileName);
    if (blocker != TSafeWriteFailure::kNone) {
      error = SafeWriteFailureText(blocker);
      error.Because(noted.ReasonOr(fileName));
      return false;
    }
    error = ErrorText::OutOfDiskSpace;
    if (!SaveByExtension(fileName, Transparent, error)) return false;
    Modified = false;
    FileName = fileName;
    HasFileName = true;
    return true;
  } catch (const std::exception& failure) {
    error.Because(FileCause(noted, fileName, failure.what()));
    return false;
  }
}

// The rows answer true or false with a text; the cause is the system's reason that their
// file steps noted, else what they raised, else the file's name.
bool TGlintscribe::SaveByExtension(const std::string& fileName, bool transparent, TErrorText& error) {
  const TFailureCause noted;
  std::string reason;
  bool saved = false;
  try {
    error = ErrorText::Unexpected;
    const TPictureFormat* format = PictureFormatOf(GetFileExtension(fileName, true));
    const TPictureWriter save = (format ? *format : DefaultPictureFormat()).Save;
    error = ErrorText::OutOfMemory;
    TSaveJob job{*picture_, fileName, transparent, JpegMode};
    saved = save(job, error.Text);
  } catch (const std::exception& failure) {
    reason = failure.what();
  }
  if (!saved) error.Because(FileCause(noted, fileName, reason));
  return saved;
}

bool TGlintscribe::MakeBlackAndWhite(TBitmap* bitmap, std::string& errorText) {
  errorText = ErrorText::Unexpected;
  if (!bitmap) return false;
  errorText = ErrorText::OutOfMemory;
  bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  for (int y = 0; y < bitmap->Height(); ++y) {
    uint8_t* pixel = bitmap->ScanLine(y);
    for (int x = 0; x < bitmap->Width(); ++x, pixel += 3)
      if (pixel[0] != 255 || pixel[1] != 255 || pixel[2] != 255) std::memset(pixel, 0, 3);
  }
  return true;
}
