// The preview pane's pictures.
#include "shell/FilePreview.h"

#include <exception>
#include <filesystem>

#include "engine/TextBrushViewer.h"
#include "platform/Bitmap.h"
#include "platform/PictureRegistry.h"
#include "support/Paths.h"

namespace {

// Pictures up to this file size are read for a preview; larger ones would stall the dialog.
constexpr std::uintmax_t kPreviewFileLimit = 4 * 1024 * 1024;

// The size of a regular file; 0 for anything else, which is never read: a pipe or a device
// could block the dialog for ever, and the files of /proc that do so say they are empty.
std::uintmax_t RegularFileSize(const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) return 0;
  const std::uintmax_t size = std::filesystem::file_size(fileName, error);
  return error ? 0 : size;
}

bool PreviewTextBrush(const std::string& fileName, TBitmap& preview) {
  TTextBrushViewer viewer;
  viewer.LoadFromFile(fileName);
  preview.Assign(viewer);
  return !preview.Empty();
}

bool PreviewPicture(const std::string& fileName, std::uintmax_t size, TBitmap& preview) {
  if (size > kPreviewFileLimit || !CreateGraphicForExtension(GetFileExtension(fileName, true))) return false;
  TPicture picture;
  picture.LoadFromFile(fileName);
  if (!picture.Graphic()) return false;
  preview.Assign(*picture.Graphic());
  return !preview.Empty();
}

}  // namespace

bool DrawFilePreview(const std::string& fileName, TBitmap& preview) {
  try {
    const std::uintmax_t size = RegularFileSize(fileName);
    if (size == 0) return false;
    if (GetFileExtension(fileName, true) == "TBH") return PreviewTextBrush(fileName, preview);
    return PreviewPicture(fileName, size, preview);
  } catch (const std::exception&) {
    return false;
  }
}
