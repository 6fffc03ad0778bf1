// The store pictures, read from the program's Qt resources.
#include "shell/BuiltInStores.h"

#include <QFile>

namespace {

std::string ResourceBytes(const char* path) {
  QFile file(QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

std::string ContentStorePicture() { return ResourceBytes(":/stores/content.bmp"); }

std::string CoreStorePicture() { return ResourceBytes(":/stores/core.bmp"); }
