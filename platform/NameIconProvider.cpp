// Icons and type names by name: folders and special files as Qt names them without reading
// them, files of the program's own formats by the type name it registered for them, other
// files by the type their name's suffix gives, or as plain files.
#include "platform/NameIconProvider.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include "platform/FileExtension.h"
#include "platform/PictureRegistry.h"
#include "platform/QtBridge.h"

namespace {

// The type that the name alone gives; invalid when no suffix is known.
QMimeType TypeByName(const QString& fileName) {
  const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(fileName);
  return types.isEmpty() ? QMimeType() : types.first();
}

}  // namespace

TNameIconProvider::TNameIconProvider() {
  for (const TFileFormat& format : RegisteredFileFormats())
    if (!format.TypeName.empty()) ownTypes_.emplace(format.Extension, ToQString(format.TypeName));
}

const QString* TNameIconProvider::OwnType(const QString& fileName) const {
  const auto found = ownTypes_.find(FileExtensionOf(FromQString(fileName), true));
  return found == ownTypes_.end() ? nullptr : &found->second;
}

QIcon TNameIconProvider::icon(const QFileInfo& info) const {
  if (info.isRoot()) return icon(Drive);
  if (info.isDir()) return icon(Folder);
  // A desktop that knows the extension as another program's would show that program's icon.
  if (OwnType(info.fileName())) return icon(File);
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

QString TNameIconProvider::FileType(const QString& fileName) const {
  if (const QString* own = OwnType(fileName)) return *own;
  const QMimeType type = TypeByName(fileName);
  if (!type.isValid()) return QMimeDatabase().mimeTypeForName("application/octet-stream").comment();
  return type.comment().isEmpty() ? type.name() : type.comment();
}
