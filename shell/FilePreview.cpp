// The preview pane's pictures.
#include "shell/FilePreview.h"

#include <filesystem>

#include "engine/TextBrushViewer.h"
#include "platform/Bitmap.h"
#include "platform/PictureRegistry.h"
#include "support/Paths.h"

namespace {

// Pictures up to this file size are read for a preview; larger ones would stall the dialog.
constexpr std::uintmax_t kPreviewFileLimit = 4 * 1024 * 1024;

// This overload reports failure through the error code and does not throw, so a file whose size
// cannot be read is refused.
bool SmallEnoughToRead(const std::string& fileName) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(fileName, error);
  return !error && size <= kPreviewFileLimit;
}

bool PreviewTextBrush(const std::string& fileName, TBitmap& preview) {
  TTextBrushViewer viewer;
  viewer.LoadFromFile(fileName);
  preview.Assign(viewer);
  return !preview.Empty();
}

bool PreviewPicture(const std::string& fileName, TBitmap& preview) {
  // Both checks come before the picture is loaded, so large files and unregistered extensions cost
  // no decoding.
  if (!SmallEnoughToRead(fileName) || !CreateGraphicForExtension(GetFileExtension(fileName, true))) return false;
  TPicture picture;
  picture.LoadFromFile(fileName);
  if (!picture.Graphic()) return false;
  preview.Assign(*picture.Graphic());
  return !preview.Empty();
}

}  // namespace

// Chooses the loader by extension; only the picture branch applies the size limit. Errors from
// either become false, and preview may have been assigned even then, so callers should go by the
// result.
bool DrawFilePreview(const std::string& fileName, TBitmap& preview) {
  try {
    if (!FileFound(fileName)) return false;
    if (GetFileExtension(fileName, true) == "TBH") return PreviewTextBrush(fileName, preview);
    return PreviewPicture(fileName, preview);
  } catch (...) {
    return false;
  }
}
