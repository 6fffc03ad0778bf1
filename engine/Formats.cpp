// The table of picture formats, their writers, and their registration with the picture-class
// registry.
#include "engine/Formats.h"

#include <exception>

#include "engine/TextBrushViewer.h"
#include "formats/ColorIcon.h"
#include "formats/GeneralError.h"
#include "formats/HTMLSignature.h"
#include "formats/OptimisedImage.h"
#include "formats/PortablePixelmap.h"
#include "formats/TextPicture.h"
#include "formats/XBitmap.h"
#include "formats/gif/GifPicture.h"
#include "platform/Bitmap.h"
#include "platform/ErrorTexts.h"
#include "platform/FailureCause.h"
#include "platform/Icon.h"
#include "platform/Jpeg.h"
#include "platform/PictureRegistry.h"
#include "platform/SafeFile.h"
#include "support/Language.h"

namespace {
constexpr int kPlainJpegQuality = 70;

// Writes the graphic's own file format through a temporary file renamed over the name.
bool SaveGraphicAtomically(TGraphic& graphic, const std::string& fileName, std::string& errorText) {
  errorText = ErrorText::OutOfDiskSpace;
  TSafeFileStream file(fileName);
  graphic.SaveToStream(file);
  return file.Commit();
}

// The text stays "Out of disk space"; the class's own text for the step that failed ("File in
// use", "Bad filename", the status of the failed write) goes on as the cause where the file
// steps noted no reason of their own.
bool WritePicture(TPictureFrame& picture, const std::string& fileName, std::string& errorText) {
  errorText = ErrorText::OutOfDiskSpace;
  if (picture.WriteToFile(fileName)) return true;
  if (!picture.LastError().empty() && picture.LastError() != errorText)
    TFailureCause::Note(fileName + ": " + picture.LastError());
  return false;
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
  if (WriteJpeg(job.Picture, kPlainJpegQuality, file, jpegError)) return file.Commit();
  // A failed write of the file has noted its own reason first; otherwise this is libjpeg's.
  if (!jpegError.empty()) TFailureCause::Note(job.FileName + ": " + jpegError);
  return false;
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

// The picture's name beside the page is refused as the page's own would be: a device, FIFO
// or folder in its place says "File in use", before anything is written.
bool SaveSignature(TSaveJob& job, std::string& errorText) {
  const TSafeWriteFailure blocker = ReplaceBlocker(THTMLSignature::JpegNameFor(job.FileName));
  if (blocker != TSafeWriteFailure::kNone) {
    errorText = SafeWriteFailureText(blocker);
    return false;
  }
  THTMLSignature signature;
  errorText = ErrorText::OutOfDiskSpace;
  return signature.WriteToFile(job.FileName, &job.Picture);
}

// The GIF streams from the picture's rows into the temporary file. An empty picture keeps
// "Out of memory", the writer's failure its own text, and the file's steps the texts of an
// atomic write.
bool SaveGif(TSaveJob& job, std::string& errorText) {
  if (job.Picture.Width() < 1 || job.Picture.Height() < 1) return false;
  TGifPicture gif;
  gif.WriteFrom(job.Picture);
  gif.SetGifTransparent(job.Transparent);
  TSafeWriteFailure failure = TSafeWriteFailure::kCreate;
  try {
    TSafeFileStream file(job.FileName);
    try {
      gif.SaveToStream(file);
    } catch (const EGeneralError& error) {
      errorText = error.what();
      return false;
    }
    if (file.Commit(&failure)) return true;
  } catch (const ESafeFileError& error) {
    failure = error.Failure;
  }
  errorText = SafeWriteFailureText(failure);
  return false;
}

// A TextBrush file opens as its preview picture; writing the canvas's bitmap over it would
// destroy the TextBrush, so the name is refused and the user picks another.
bool RefuseTextBrushFile(TSaveJob&, std::string& errorText) {
  errorText = ErrorText::BadFilename;
  return false;
}

template <typename Graphic>
void RegisterClass(const std::string& extension, const std::string& description) {
  RegisterFileFormat<Graphic>(extension, description);
}

// The program's own formats, which the desktop has no type name for (or one of another
// program's format): the file dialogs name their files by the translated description.
template <typename Graphic>
void RegisterOwnClass(const std::string& extension, const std::string& description) {
  RegisterFileFormat<Graphic>(extension, description, Translate(description));
}

using enum TSaveFlag;
constexpr TJpegMode kPlain = TJpegMode::jmPlain;

// Open list: Jpeg, Bitmap, Icon, then in table order. Save list: Bitmap, the two JPEGs, the
// two icons, then in table order with the two GIFs last.
// clang-format off
const TPictureFormat kFormats[] = {
    {{"BMP"}, "Bitmap", RegisterClass<TBitmap>, SaveBitmap, true, 2, "Bitmap", {{{1, "Bitmap"}}}},
    {{"ICO"},
     "Windows Icon",
     RegisterClass<TIcon>,
     SaveIcon,
     true,
     3,
     "Icon",
     {{{4, "Transparent Icon", "", true, Transparent, kPlain, true},
       {5, "Icon", "", false, Transparent, kPlain, false}}}},
    {{"JPG"},
     "Jpeg",
     RegisterClass<TJPEGImage>,
     SaveJpeg,
     true,
     1,
     "Jpeg",
     {{{2, "Jpeg", "Optimised", true, JpegMode, TJpegMode::jmOptimised}, {3, "Jpeg", "", true, JpegMode, kPlain}}}},
    {{"PPM"}, "Portable Pixelmap", RegisterClass<TPortablePixelmap>, SavePixmap, true, 4, "Portable Pixelmap",
     {{{6, "Portable Pixelmap"}}}},
    {{"PGM"}, "Portable Graymap", RegisterClass<TPortablePixelmap>, SaveGraymap, true, 5, "Portable Graymap",
     {{{7, "Portable Graymap"}}}},
    {{"PBM"}, "Portable Bitmap", RegisterClass<TPortablePixelmap>, SavePortableBitmap, true, 6, "Portable Bitmap",
     {{{8, "Portable Bitmap"}}}},
    {{"XBM"}, "X Bitmap", RegisterClass<TXBitmap>, SaveXBitmap, true, 7, "X Bitmap", {{{9, "X Bitmap"}}}},
    {{"GSP"}, "Text Picture", RegisterOwnClass<TTextPicture>, SaveTextPicture, true, 8, "Text Picture",
     {{{10, "Text Picture"}}}},
    {{"OMI"},
     "Optimised Multiformat Image",
     RegisterOwnClass<TOptimisedImage>,
     SaveOptimisedImage,
     true,
     9,
     "Optimised Multiformat Image",
     {{{11, "Optimised Multiformat Image"}}}},
    {{"HTM", "HTML"}, "Signature", RegisterClass<THTMLSignature>, SaveSignature, true, 10, "Signature",
     {{{12, "Signature"}}}},
    {{"GIF"},
     "GIF",
     RegisterClass<TGifPicture>,
     SaveGif,
     false,
     11,
     "GIF",
     {{{13, "GIF", "", true, Transparent, kPlain, false}, {14, "Transparent GIF", "", true, Transparent, kPlain, true}}}},
    // Opened as its preview, never saved over, in neither list.
    {{"TBH"}, "TextBrush", RegisterOwnClass<TTextBrushViewer>, RefuseTextBrushFile},
};
// clang-format on
}  // namespace

std::span<const TPictureFormat> PictureFormats() { return kFormats; }

const TPictureFormat* PictureFormatOf(const std::string& extension) {
  for (const TPictureFormat& format : kFormats)
    for (const char* own : format.Extensions)
      if (own && extension == own) return &format;
  return nullptr;
}

const TPictureFormat& DefaultPictureFormat() { return kFormats[0]; }

void RegisterPictureFormats() {
  try {
    for (const TPictureFormat& format : kFormats)
      for (const char* extension : format.Extensions)
        if (extension) format.Register(extension, format.Description);
  } catch (const std::exception&) {
  }
}

std::string DescriptionOf(const std::string& extension) {
  const std::string description = FileFormatDescription(extension);
  // An empty description means an unregistered extension and is returned as it is, without a
  // lookup in the translations.
  return description.empty() ? description : Translate(description);
}
