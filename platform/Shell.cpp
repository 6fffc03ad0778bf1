// The desktop shell through Qt: default handlers for files, folders and web addresses, and
// detached programs started with an argument list; the scripted stand-in; the current switch.
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/QtBridge.h"

namespace {
bool IsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

// An existing local file or folder as a file address; otherwise a web address, or nothing.
QUrl TargetAddress(const std::string& target) {
  const QString text = ToQString(target);
  const QFileInfo file(text);
  if (!text.isEmpty() && file.exists()) return QUrl::fromLocalFile(file.absoluteFilePath());
  const QUrl url(text, QUrl::StrictMode);
  return IsWebAddress(url) ? url : QUrl();
}

class TDesktopShell : public TShell {
 public:
  bool OpenDocument(const std::string& target) override {
    try {
      if (!GuiApplicationRunning()) return false;
      const QUrl address = TargetAddress(target);
      return !address.isEmpty() && QDesktopServices::openUrl(address);
    } catch (...) {
      return false;
    }
  }

  bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workingFolder) override {
    try {
      const QString path = ToQString(program);
      if (path.isEmpty()) return false;
      QStringList list;
      for (const std::string& argument : arguments) list << ToQString(argument);
      QString folder = ToQString(workingFolder);
      if (folder.isEmpty() && path.contains('/')) folder = QFileInfo(path).absolutePath();
      return QProcess::startDetached(path, list, folder);
    } catch (...) {
      return false;
    }
  }
};

TShell* current = nullptr;
}  // namespace

TShell& Shell() {
  static TDesktopShell desktop;
  return current ? *current : desktop;
}

void SetShell(TShell* shell) { current = shell; }

bool TScriptedShell::OpenDocument(const std::string& target) {
  Opened.push_back(target);
  return OpenSucceeds;
}

bool TScriptedShell::StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& workingFolder) {
  Started.push_back({program, arguments, workingFolder});
  return StartSucceeds;
}
