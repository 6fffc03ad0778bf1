// A file name's extension.
#include "platform/FileExtension.h"

// Searches for the last dot or slash together, so a folder's dot does not count: "a.b/c" gives ""
// and "x.png?v=1" gives "png".
std::string FileExtensionOf(const std::string& fileName, bool upper) {
  const size_t dot = fileName.find_last_of("./");
  if (dot == std::string::npos || fileName[dot] != '.') return "";
  std::string extension = fileName.substr(dot + 1);
  const size_t query = extension.rfind('?');
  if (query != std::string::npos) extension.erase(query);
  if (upper)
    for (char& c : extension)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return extension;
}
