// The desktop shell: documents and web addresses handed to the desktop's opener (xdg-open)
// with an argument list, detached programs, the scripted stand-in and the current switch.
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "platform/QtBridge.h"

namespace {

constexpr char kOpener[] = "xdg-open";
// An opener that has not ended by then has handed the target on: some wait for the program
// they started, which may run for hours.
constexpr int kOpenerGraceMs = 5000;

// A character that no address handed to the desktop may hold: blanks, quotes, controls.
bool RefusedInAddress(unsigned char c) { return c <= ' ' || c == 0x7F || c == '"' || c == '\''; }

// The address as the browser gets it; empty, with the cause, when it is not an http or https
// address with a host that the desktop can take.
QString WebAddress(const std::string& address, std::string& cause) {
  for (const unsigned char c : address) {
    if (!RefusedInAddress(c)) continue;
    cause = "A web address cannot hold blanks, quotes or control characters";
    return {};
  }
  const QUrl url(ToQString(address), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
    cause = "Not an http or https address: " + address;
    return {};
  }
  return url.toString(QUrl::FullyEncoded);
}

// What the opener's exit code says, as its manual gives the codes.
std::string OpenerFailure(int exitCode) {
  const std::string code = std::to_string(exitCode);
  switch (exitCode) {
    case 2:
      return std::string(kOpener) + " found no such file (exit code 2)";
    case 3:
      return std::string(kOpener) + " found no program to open it with (exit code 3)";
    case 4:
      return std::string(kOpener) + " could not open it (exit code 4)";
    default:
      return std::string(kOpener) + " failed (exit code " + code + ")";
  }
}

// Waits, letting queued messages other than user input run, until the opener has ended or
// the grace time is over. True when it has ended.
bool AwaitEnd(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return true;
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(kOpenerGraceMs, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  return process.state() == QProcess::NotRunning;
}

// Hands the one argument to the desktop's opener, found on the program path. False with the
// cause when there is none, it does not start, or it ends with a failure.
bool RunOpener(const QString& argument, std::string& cause) {
  if (!QCoreApplication::instance()) {
    cause = "No application is running";
    return false;
  }
  const QString opener = QStandardPaths::findExecutable(kOpener);
  if (opener.isEmpty()) {
    cause = std::string("The desktop has no opener: ") + kOpener + " is not on the program path";
    return false;
  }
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({argument});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->start();
  if (!process->waitForStarted()) {
    cause = kOpener + std::string(": ") + FromQString(process->errorString());
    delete process;
    return false;
  }
  if (!AwaitEnd(*process)) {
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
  }
  const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
  if (!opened)
    cause = process->exitStatus() == QProcess::NormalExit ? OpenerFailure(process->exitCode())
                                                          : std::string(kOpener) + " crashed";
  delete process;
  return opened;
}

class TDesktopShell : public TShell {
 public:
  bool OpenDocument(const std::string& path, std::string& cause) override {
    try {
      const QFileInfo file(ToQString(path));
      if (path.empty() || !file.exists()) {
        cause = "No such file or folder: " + path;
        return false;
      }
      return RunOpener(file.absoluteFilePath(), cause);
    } catch (...) {
      cause.clear();
      return false;
    }
  }

  bool OpenAddress(const std::string& address, std::string& cause) override {
    try {
      const QString url = WebAddress(address, cause);
      return !url.isEmpty() && RunOpener(url, cause);
    } catch (...) {
      cause.clear();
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

bool TScriptedShell::OpenDocument(const std::string& path, std::string& cause) {
  Opened.push_back(path);
  if (!OpenSucceeds) cause = OpenFailureCause;
  return OpenSucceeds;
}

bool TScriptedShell::OpenAddress(const std::string& address, std::string& cause) {
  return OpenDocument(address, cause);
}

bool TScriptedShell::StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& workingFolder) {
  Started.push_back({program, arguments, workingFolder});
  return StartSucceeds;
}
