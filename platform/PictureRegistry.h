// The registry of picture classes by file extension, and TPicture, which opens a picture
// file with the class registered for its extension. Extensions are kept upper-cased (ASCII
// letters only) and without the dot. BMP, JPG, JPEG and ICO are registered from the start;
// registering an extension again replaces its entry. The program's own formats, which the
// desktop's type database does not know, are registered with the type name that the file
// dialogs show for their files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/Graphic.h"

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

struct TFileFormat {
  std::string Extension;    // upper-cased, without the dot
  std::string Description;  // in English; translated where it is shown
  std::type_index GraphicClass;
  TGraphicFactory Create;
  std::string TypeName;  // translated; the file dialogs show it as its files' type, or the desktop's when empty
};

void RegisterFileFormat(const std::string& extension, const std::string& description, std::type_index graphicClass,
                        TGraphicFactory factory, const std::string& typeName = {});
template <typename Graphic>
void RegisterFileFormat(const std::string& extension, const std::string& description,
                        const std::string& typeName = {}) {
  RegisterFileFormat(
      extension, description, typeid(Graphic), [] { return std::make_unique<Graphic>(); }, typeName);
}
void UnregisterFileFormat(const std::string& extension);
// Removes every extension registered for the class.
void UnregisterGraphicClass(std::type_index graphicClass);
template <typename Graphic>
void UnregisterGraphicClass() {
  UnregisterGraphicClass(typeid(Graphic));
}

// A new graphic of the class registered for the extension (with or without its dot, any
// case); null when none is.
std::unique_ptr<TGraphic> CreateGraphicForExtension(const std::string& extension);
// Every registration, ordered by extension.
std::vector<TFileFormat> RegisteredFileFormats();
// The description registered for the extension (with or without its dot, any case); "" when
// none is.
std::string FileFormatDescription(const std::string& extension);

// Holds one graphic, loaded from a file by the class of the file's extension.
class TPicture {
 public:
  // Null until a file was loaded.
  TGraphic* Graphic() const { return graphic_.get(); }
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }

  // Reads the file through a new graphic of the class registered for its extension; the
  // reader learns the file name. Raises EInvalidGraphic for an extension no class handles,
  // and whatever the reader raises; the picture held so far is then kept.
  void LoadFromFile(const std::string& fileName);

 private:
  std::unique_ptr<TGraphic> graphic_;
};
