// TGlintscribe: opening a picture file of any format the program reads, and saving the picture
// in the format that the file name's extension names. Every save replaces its file atomically,
// so a failed save leaves the old file as it was.
#include <cstring>

#include "engine/Glintscribe.h"
#include "formats/BitmapEnhanced.h"
#include "formats/ColorIcon.h"
#include "formats/HTMLSignature.h"
#include "formats/OptimisedImage.h"
#include "formats/PortablePixelmap.h"
#include "formats/TextPicture.h"
#include "formats/XBitmap.h"
#include "formats/gif/GifReader.h"
#include "formats/gif/GifUtilities.h"
#include "formats/gif/GifWriter.h"
#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"
#include "platform/FailureCause.h"
#include "platform/Jpeg.h"
#include "platform/PictureRegistry.h"
#include "platform/SafeFile.h"
#include "support/Paths.h"

namespace {
constexpr int kPlainJpegQuality = 70;

// What a row of the save table writes, and where.
struct TSaveJob {
  TBitmap& Picture;
  const std::string& FileName;
  bool Transparent;
  TJpegMode JpegMode;
};

// A row writes the job's picture; it arrives with "Out of memory" and sets "Out of disk
// space" just before its writing call. The picture classes' own texts are not passed on.
using TSaveRow = bool (*)(TSaveJob& job, std::string& errorText);

// Writes the graphic's own file format through a temporary file renamed over the name.
bool SaveGraphicAtomically(TGraphic& graphic, const std::string& fileName, std::string& errorText) {
  errorText = ErrorText::OutOfDiskSpace;
  TSafeFileStream file(fileName);
  graphic.SaveToStream(file);
  return file.Commit();
}

bool WritePicture(TPictureFrame& picture, const std::string& fileName, std::string& errorText) {
  errorText = ErrorText::OutOfDiskSpace;
  return picture.WriteToFile(fileName);
}

bool SaveBitmap(TSaveJob& job, std::string& errorText) {
  return SaveGraphicAtomically(job.Picture, job.FileName, errorText);
}

bool SaveJpeg(TSaveJob& job, std::string& errorText) {
  if (job.JpegMode == TJpegMode::jmOptimised) {
    errorText = ErrorText::OutOfDiskSpace;
    return TOptimisedImage::WriteOptimisedJpeg(&job.Picture, job.FileName, errorText);
  }
  // The JPEG class at quality 70, encoding the picture's rows where they are.
  errorText = ErrorText::OutOfDiskSpace;
  TSafeFileStream file(job.FileName);
  std::string jpegError;
  return WriteJpeg(job.Picture, kPlainJpegQuality, file, jpegError) && file.Commit();
}

bool SaveIcon(TSaveJob& job, std::string& errorText) {
  TColorIcon icon;
  icon.Square = true;
  icon.Assign(job.Picture);
  icon.SetIconTransparent(job.Transparent);
  return WritePicture(icon, job.FileName, errorText);
}

// The pixmap reads the picture's rows where they are; the black-and-white copy of a PBM save
// takes its own copy first.
bool SavePixmapKind(TSaveJob& job, TPixmapKind kind, std::string& errorText) {
  TPortablePixelmap pixmap;
  pixmap.WriteFrom(job.Picture);
  pixmap.SetFileKind(kind);
  if (kind == TPixmapKind::pkRawBitmap && !TGlintscribe::MakeBlackAndWhite(&pixmap.Bitmap(), errorText)) return false;
  return WritePicture(pixmap, job.FileName, errorText);
}

bool SavePixmap(TSaveJob& job, std::string& errorText) {
  return SavePixmapKind(job, TPixmapKind::pkRawPixmap, errorText);
}
bool SaveGraymap(TSaveJob& job, std::string& errorText) {
  return SavePixmapKind(job, TPixmapKind::pkRawGraymap, errorText);
}
bool SavePortableBitmap(TSaveJob& job, std::string& errorText) {
  return SavePixmapKind(job, TPixmapKind::pkRawBitmap, errorText);
}

bool SaveXBitmap(TSaveJob& job, std::string& errorText) {
  TXBitmap bitmap;
  bitmap.Assign(job.Picture);
  if (!TGlintscribe::MakeBlackAndWhite(&bitmap.Bitmap(), errorText)) return false;
  return WritePicture(bitmap, job.FileName, errorText);
}

bool SaveTextPicture(TSaveJob& job, std::string& errorText) {
  TTextPicture picture;
  picture.Assign(job.Picture);
  picture.SetColorCode(picture.RequiredColorCode());
  picture.SetLayout(0);
  return WritePicture(picture, job.FileName, errorText);
}

bool SaveOptimisedImage(TSaveJob& job, std::string& errorText) {
  TOptimisedImage image;
  image.Assign(job.Picture);
  return WritePicture(image, job.FileName, errorText);
}

bool SaveSignature(TSaveJob& job, std::string& errorText) {
  THTMLSignature signature;
  errorText = ErrorText::OutOfDiskSpace;
  return signature.WriteToFile(job.FileName, &job.Picture);
}

// The writing steps set their own texts; the picture is copied because a transparent GIF
// changes the pixels it writes.
bool SaveGif(TSaveJob& job, std::string& errorText) {
  tbitmapenhanced gif;
  InitAnimationInformation(gif.Animation);
  gif.Animation.Transparent = job.Transparent;
  if (!AssignBitmap24(&gif, &job.Picture)) return false;
  std::string bytes;
  return SaveGifToString(&gif, bytes, errorText) && WriteStringToFile(job.FileName, bytes, errorText);
}

// A TextBrush file opens as its preview picture; writing the table's bitmap over it would
// destroy the TextBrush, so the name is refused and the user picks another.
bool RefuseTextBrushFile(TSaveJob&, std::string& errorText) {
  errorText = ErrorText::BadFilename;
  return false;
}

struct TSaveTableRow {
  const char* Extension;
  TSaveRow Save;
};

constexpr TSaveTableRow kSaveTable[] = {
    {"JPG", SaveJpeg},           {"ICO", SaveIcon},       {"PPM", SavePixmap},      {"PGM", SaveGraymap},
    {"PBM", SavePortableBitmap}, {"XBM", SaveXBitmap},    {"GSP", SaveTextPicture}, {"OMI", SaveOptimisedImage},
    {"HTM", SaveSignature},      {"HTML", SaveSignature}, {"GIF", SaveGif},         {"TBH", RefuseTextBrushFile},
};

// Every extension without a row of its own, also none, is written as a Windows bitmap.
TSaveRow SaveRowFor(const std::string& extension) {
  for (const TSaveTableRow& row : kSaveTable)
    if (extension == row.Extension) return row.Save;
  return SaveBitmap;
}

bool IsEmptyBitmap(const TBitmap& bitmap) { return bitmap.Width() < 1 || bitmap.Height() < 1; }

// A GIF file declares no size of its own to read up to, so it is read whole, but only once
// its first bytes show a GIF signature.
bool DecodeGifFile(const std::string& fileName, TBitmap& work, std::string& errorText) {
  errorText = ErrorText::OutOfMemory;
  std::string bytes;
  int64_t fileSize = 0, position = 0;
  if (!ReadFileRange(fileName, bytes, errorText, fileSize, position, 6) || !CheckGifSignature(bytes, errorText))
    return false;
  return ReadFileToString(fileName, bytes, errorText) && LoadGifFromString(&work, bytes, errorText);
}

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

// The file through the class registered for its extension, else as a Windows bitmap. When
// both fail, reason takes the registered class's message, or the bitmap reader's when no
// class is registered for the extension.
bool LoadRegisteredFile(const std::string& fileName, TPicture& picture, TBitmap& fallback, TGraphic*& loaded,
                        std::string& reason) {
  try {
    picture.LoadFromFile(fileName);
    loaded = picture.Graphic();
    return true;
  } catch (const std::exception& error) {
    reason = error.what();
  }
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
      const std::string extension = GetFileExtension(fileName, true);
      bool read = false;
      if (extension == "GIF") {
        read = DecodeGifFile(fileName, work, error.Text);
        if (read && !keepUndo) ClearUndo();
        if (read) error = ErrorText::UnknownFormat;
      } else {
        TGraphic* loaded = nullptr;
        read = LoadRegisteredFile(fileName, picture, fallback, loaded, reason);
        if (read) {
          error = ErrorText::OutOfMemory;
          if (!keepUndo) ClearUndo();
          TakeLoadedPicture(*loaded, work, error.Text);
        }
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
    const TSaveRow save = SaveRowFor(GetFileExtension(fileName, true));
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
