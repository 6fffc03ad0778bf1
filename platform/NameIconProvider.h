// The icons and type names of the file dialogs, decided from the file's name alone. Qt's own
// provider reads a file's first bytes when its name does not settle the type, and a read of
// a special file (/proc/kmsg, a pipe) can block for ever; this one never opens a file.
#pragma once

#include <QFileIconProvider>
#include <map>
#include <string>

class TNameIconProvider : public QFileIconProvider {
 public:
  // Takes the type names of the program's own formats from the picture-class registry as it
  // stands: the file list asks for types from a thread of its own, so the registry is read here.
  TNameIconProvider();
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;
  // The type that type() gives a regular file of that name.
  QString FileType(const QString& fileName) const;

 private:
  // The type name that the program registered for the name's extension; null when it has none.
  const QString* OwnType(const QString& fileName) const;

  std::map<std::string, QString> ownTypes_;  // by upper-cased extension
};
