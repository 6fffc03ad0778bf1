// Unpacking the two built-in stores through the store reader.
#include "shell/SupportFiles.h"

#include "platform/Bitmap.h"
#include "platform/Stream.h"
#include "support/Paths.h"
#include "support/ZipBox.h"

namespace {
// Loads the store of a store picture into the one store box; nullptr when there is none.
TZipBox* LoadStore(const std::string& storePicture) {
  // The box is shared by both unpack functions, so a caller that gets it must clear it when done.
  // A failed load is cleared here, and an empty store picture returns before the box is touched.
  TZipBox* box = ZipBox();
  if (!box || storePicture.empty()) return nullptr;
  TMemoryStream stream(storePicture);
  if (!box->LoadFromStream(stream, false)) {
    box->Clear();
    return nullptr;
  }
  return box;
}
}  // namespace

bool UnpackContent(const std::string& storePicture) {
  try {
    TZipBox* box = LoadStore(storePicture);
    if (!box) return false;
    // The result is kept in a local so that the box can be emptied before returning.
    const bool extracted = box->ExtractRange(0, box->Count() - 1, DataPath(kTextBrushFolder), false, false);
    box->Clear();
    return extracted;
  } catch (const std::exception&) {
    // An exception can leave the store loaded in the shared box, so it is emptied before the
    // failure is reported.
    if (TZipBox* box = ZipBox()) box->Clear();
    return false;
  }
}

void UnpackContentOnNewVersion(const std::string& storePicture) {
  std::string stored;
  LoadSnippet(kContentVersionSnippet, stored);
  // Any difference counts, so a stored version higher than this build's also starts an unpack.
  if (stored == kContentVersion) return;
  SaveSnippet(kContentVersionSnippet, kContentVersion);
  UnpackContent(storePicture);
}

bool UnpackCore(const std::string& storePicture, TBitmap& picture) {
  try {
    TZipBox* box = LoadStore(storePicture);
    if (!box) return false;
    const int index = box->IndexOf(kSplashPictureName, "");
    TMemoryStream bytes;
    // The item is copied to its own stream while the box is still loaded; after that the box can
    // be cleared before the picture is decoded.
    const bool found = index >= 0 && box->ExtractToStream(box->Items(index), bytes);
    box->Clear();
    if (!found) return false;
    bytes.Seek(0);
    // Loading and converting happen in a local bitmap, so an exception in either leaves the
    // caller's picture unchanged.
    TBitmap loaded;
    loaded.LoadFromStream(bytes);
    loaded.SetPixelFormat(TPixelFormat::pf24bit);
    picture.Assign(loaded);
    return true;
  } catch (const std::exception&) {
    if (TZipBox* box = ZipBox()) box->Clear();
    return false;
  }
}
