// The registry of picture classes and TPicture's loading by extension.
#include "platform/PictureRegistry.h"

#include <map>

#include "platform/Bitmap.h"
#include "platform/FileExtension.h"
#include "platform/Icon.h"
#include "platform/Jpeg.h"

namespace {
// Keeps one map from upper-cased extension to a graphic's class, factory and texts, and lets
// TPicture choose its reader from it. Registering, removing by extension and looking up all
// normalise the extension first, so ".jpg" and "JPG" reach the same entry. TPicture::LoadFromFile
// takes the extension from the file name, has the registered factory make a fresh graphic and lets
// that graphic read the file.
std::string NormalisedExtension(std::string extension) {
  if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return extension;
}

// The extension becomes the key as given, without normalising, so it must be passed upper-cased
// and without a dot or no lookup will find it.
template <typename Graphic>
std::pair<const std::string, TFileFormat> BuiltIn(const char* extension, const char* description) {
  return {extension,
          TFileFormat{extension, description, typeid(Graphic), [] { return std::make_unique<Graphic>(); }, ""}};
}

// Built on the first call, so a registration made during static initialisation already finds the
// four built-in entries.
std::map<std::string, TFileFormat>& Formats() {
  static std::map<std::string, TFileFormat> formats{
      BuiltIn<TBitmap>("BMP", "Bitmap"),
      BuiltIn<TJPEGImage>("JPG", "JPEG image"),
      BuiltIn<TJPEGImage>("JPEG", "JPEG image"),
      BuiltIn<TIcon>("ICO", "Icon"),
  };
  return formats;
}
}  // namespace

void RegisterFileFormat(const std::string& extension, const std::string& description, std::type_index graphicClass,
                        TGraphicFactory factory, const std::string& typeName) {
  const std::string key = NormalisedExtension(extension);
  // An extension of "" or "." leaves no key and is ignored, as is an empty factory, so Create can
  // be called on whatever entry a lookup finds.
  if (key.empty() || !factory) return;
  Formats().insert_or_assign(key, TFileFormat{key, description, graphicClass, std::move(factory), typeName});
}

void UnregisterFileFormat(const std::string& extension) { Formats().erase(NormalisedExtension(extension)); }

void UnregisterGraphicClass(std::type_index graphicClass) {
  // Goes by class, not key: for TJPEGImage both JPG and JPEG go.
  std::erase_if(Formats(), [&](const auto& entry) { return entry.second.GraphicClass == graphicClass; });
}

std::unique_ptr<TGraphic> CreateGraphicForExtension(const std::string& extension) {
  const auto found = Formats().find(NormalisedExtension(extension));
  return found == Formats().end() ? nullptr : found->second.Create();
}

std::vector<TFileFormat> RegisteredFileFormats() {
  std::vector<TFileFormat> all;
  for (const auto& entry : Formats()) all.push_back(entry.second);
  return all;
}

std::string FileFormatDescription(const std::string& extension) {
  const auto found = Formats().find(NormalisedExtension(extension));
  return found == Formats().end() ? "" : found->second.Description;
}

void TPicture::LoadFromFile(const std::string& fileName) {
  const std::string extension = FileExtensionOf(fileName, true);
  std::unique_ptr<TGraphic> graphic = CreateGraphicForExtension(extension);
  if (!graphic) throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
  // Loads before the member is replaced, so an exception here leaves the earlier picture in place.
  graphic->LoadFromFile(fileName);
  graphic_ = std::move(graphic);
}
