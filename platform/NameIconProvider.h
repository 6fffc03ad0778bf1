// The icons and type names of the file dialogs, decided from the file's name alone. Qt's own
// provider reads a file's first bytes when its name does not settle the type, and a read of
// a special file (/proc/kmsg, a pipe) can block for ever; this one never opens a file.
#pragma once

#include <QFileIconProvider>

class TNameIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;
  // The type that type() gives a regular file of that name.
  static QString FileType(const QString& fileName);
};
