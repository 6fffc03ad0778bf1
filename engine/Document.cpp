// TGlintscribe: opening a picture file of any format the program reads, and saving the picture
// in the format that the file name's extension names. Every save replaces its file atomically,
// so a failed save leaves the old file as it was.
#include <cstring>

#include "engine/Formats.h"
#include "engine/Glintscribe.h"
#include "formats/GeneralError.h"
#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"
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
// Windows bitmap. Without the retry a reader's failure gives its own text.
bool LoadRegisteredFile(const std::string& fileName, bool bitmapRetry, TPicture& picture, TBitmap& fallback,
                        TGraphic*& loaded, std::string& errorText) {
  try {
    picture.LoadFromFile(fileName);
    loaded = picture.Graphic();
    return true;
  } catch (const EGeneralError& error) {
    if (!bitmapRetry) errorText = error.what();
  } catch (...) {
  }
  if (!bitmapRetry) return false;
  try {
    fallback.LoadFromFile(fileName);
    loaded = &fallback;
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace

bool TGlintscribe::Open(const std::string& fileName, std::string& errorText) {
  return LoadFromFile(false, fileName, errorText);
}

bool TGlintscribe::LoadFromFile(bool keepUndo, const std::string& fileName, std::string& errorText) {
  bool result = false;
  try {
    errorText = ErrorText::OutOfMemory;
    TPicture picture;
    TBitmap fallback;
    TBitmap work;
    work.SetPixelFormat(TPixelFormat::pf24bit);
    errorText = ErrorText::FileNotFound;
    if (!FileFound(fileName)) {
      result = false;
    } else if (!AskPermission(OnQueryOpen)) {
      result = true;
    } else {
      errorText = ErrorText::UnknownFormat;
      const TPictureFormat* format = PictureFormatOf(GetFileExtension(fileName, true));
      TGraphic* loaded = nullptr;
      const bool read = LoadRegisteredFile(fileName, !format || format->BitmapRetry, picture, fallback, loaded, errorText);
      if (read) {
        errorText = ErrorText::OutOfMemory;
        if (!keepUndo) ClearUndo();
        TakeLoadedPicture(*loaded, work, errorText);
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
  } catch (...) {
    result = false;
  }
  Compose();
  DoChange();
  return result;
}

bool TGlintscribe::Save(std::string& errorText) {
  errorText = ErrorText::Unexpected;
  return HasFileName && SaveToFile(FileName, errorText);
}

// Where the old file used to be deleted first, the save now only checks that it can be
// replaced; the writers replace it atomically, so a failed save keeps it whole. A missing
// folder says "Path not found", any other reason (something other than a file at the name,
// a folder that takes no new entries) "File in use".
bool TGlintscribe::SaveToFile(const std::string& fileName, std::string& errorText) {
  try {
    errorText = ErrorText::FileInUse;
    const TSafeWriteFailure blocker = ReplaceBlocker(fileName);
    if (blocker != TSafeWriteFailure::kNone) {
      errorText = SafeWriteFailureText(blocker);
      return false;
    }
    errorText = ErrorText::OutOfDiskSpace;
    if (!SaveByExtension(fileName, Transparent, errorText)) return false;
    Modified = false;
    FileName = fileName;
    HasFileName = true;
    return true;
  } catch (...) {
    return false;
  }
}

bool TGlintscribe::SaveByExtension(const std::string& fileName, bool transparent, std::string& errorText) {
  try {
    errorText = ErrorText::Unexpected;
    const TPictureFormat* format = PictureFormatOf(GetFileExtension(fileName, true));
    const TPictureWriter save = (format ? *format : DefaultPictureFormat()).Save;
    errorText = ErrorText::OutOfMemory;
    TSaveJob job{*picture_, fileName, transparent, JpegMode};
    return save(job, errorText);
  } catch (...) {
    return false;
  }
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
