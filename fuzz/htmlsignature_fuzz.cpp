// Fuzzes the HTML signature reader through a file: the input becomes "sig.htm" in a
// folder of its own beside a small "Card.JPG", so tags naming a moved picture, the file
// itself or another signature are all reached. It fails only with its own error texts and
// never follows one signature into another.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "formats/GeneralError.h"
#include "formats/HTMLSignature.h"
#include "formats/OptimisedImage.h"
#include "platform/PictureRegistry.h"
#include "support/Paths.h"

namespace {
// A folder of its own holding a small "Card.JPG", removed when the run ends.
struct FuzzFolder {
  std::string path;
  FuzzFolder() {
    char pattern[] = "/tmp/htmlsignature-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    path = pattern;
    TBitmap card(3, 2);
    std::string error;
    if (!TOptimisedImage::WriteOptimisedJpeg(&card, path + "/Card.JPG", error)) std::abort();
    RegisterFileFormat<THTMLSignature>("HTM", "Signature");
    RegisterFileFormat<THTMLSignature>("HTML", "Signature");
  }
  ~FuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::string& Folder() {
  static const FuzzFolder folder;
  return folder.path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = Folder() + "/sig.htm";
  std::string error;
  if (!WriteStringToFile(file, std::string(reinterpret_cast<const char*>(data), size), error)) std::abort();
  THTMLSignature signature;
  try {
    signature.LoadFromFile(file);
  } catch (const EGeneralError& e) {
    const std::string text = e.what();
    if (text != "Data corrupt" && text != "Out of memory") std::abort();
    return 0;
  }
  if (!WithinPixelBudget(signature.Width(), signature.Height())) std::abort();
  return 0;
}
