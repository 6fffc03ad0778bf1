// Icons and type names by name: folders and special files as Qt names them without reading
// them, files by the type their name's suffix gives, or as plain files.
#include "platform/NameIconProvider.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// The type that the name alone gives; invalid when no suffix is known.
QMimeType TypeByName(const QString& fileName) {
  const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(fileName);
  return types.isEmpty() ? QMimeType() : types.first();
}

}  // namespace

QIcon TNameIconProvider::icon(const QFileInfo& info) const {
  if (info.isRoot()) return icon(Drive);
  if (info.isDir()) return icon(Folder);
  const QMimeType type = TypeByName(info.fileName());
  if (type.isValid()) {
    QIcon themed = QIcon::fromTheme(type.iconName());
    if (themed.isNull()) themed = QIcon::fromTheme(type.genericIconName());
    if (!themed.isNull()) return themed;
  }
  return icon(File);
}

QString TNameIconProvider::type(const QFileInfo& info) const {
  // Qt reads nothing for these: "Drive", "Folder", "Shortcut", "Unknown".
  if (info.isRoot() || !info.isFile()) return QFileIconProvider::type(info);
  return FileType(info.fileName());
}

QString TNameIconProvider::FileType(const QString& fileName) {
  const QMimeType type = TypeByName(fileName);
  if (!type.isValid()) return QMimeDatabase().mimeTypeForName("application/octet-stream").comment();
  return type.comment().isEmpty() ? type.name() : type.comment();
}
