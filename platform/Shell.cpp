// The desktop shell: documents and web addresses handed to the desktop's opener (xdg-open)
// with an argument list, without waiting for it, detached programs, the scripted stand-in and the current switch.
#include "platform/Shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/AddressPasswords.h"
#include "platform/QtBridge.h"

namespace {

constexpr char kOpener[] = "xdg-open";
// The name of the watch over a running opener (tests wait for the watches to go).
constexpr char kOpenerWatchName[] = "xdg-open watch";
// How often an opener is asked whether it has ended, where the kernel cannot tell us.
constexpr int kOpenerPollMs = 250;

// A character that no address handed to the desktop may hold: blanks, quotes, controls.
bool RefusedInAddress(unsigned char c) { return c <= ' ' || c == 0x7F || c == '"' || c == '\''; }

// Why the parser refused an address, without the address itself that it quotes after its reason.
std::string UrlFault(const QUrl& url) {
  if (url.isValid()) return "no host name";
  const QString reason = url.errorString();
  const qsizetype quote = reason.indexOf(QStringLiteral("; source was"));
  return FromQString(quote < 0 ? reason : reason.left(quote));
}

// The address as the browser gets it; empty, with the cause, when it is not an http or https
// address, or not a valid one with a host that the desktop can take.
QString WebAddress(const std::string& address, std::string& cause) {
  for (const unsigned char c : address) {
    if (!RefusedInAddress(c)) continue;
    cause = "A web address cannot hold blanks, quotes or control characters";
    return {};
  }
  const QUrl url(ToQString(address), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (scheme != "http" && scheme != "https") {
    cause = "Not an http or https address: " + address;
    return {};
  }
  if (!url.isValid() || url.host().isEmpty()) {
    cause = "Not a valid web address: " + address + " (" + UrlFault(url) + ")";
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

// Watches one opener that has started, from the event loop, until it ends; it then reaps the
// opener and tells a failure to the caller's callback, queued, and goes. The opener is a child
// of our own rather than a QProcess, because a QProcess kills its program when it is
// destroyed, and the application's end destroys it: an opener still running then (some wait
// for the browser or viewer they started) must run on. The watch is a child of the
// application object, so it is freed at the end, leaving the opener running.
class TOpenerWatch : public QObject {
 public:
  TOpenerWatch(pid_t pid, TLateOpenFailure lateFailure)
      : QObject(QCoreApplication::instance()), pid_(pid), lateFailure_(std::move(lateFailure)) {
    setObjectName(kOpenerWatchName);
    // The process descriptor turns readable when the opener ends; a kernel without one is
    // asked at intervals instead.
    pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidFd_ >= 0) {
      notifier_ = new QSocketNotifier(pidFd_, QSocketNotifier::Read, this);
      connect(notifier_, &QSocketNotifier::activated, this, &TOpenerWatch::Reap);
    } else {
      poll_ = new QTimer(this);
      connect(poll_, &QTimer::timeout, this, &TOpenerWatch::Reap);
      poll_->start(kOpenerPollMs);
    }
  }
  ~TOpenerWatch() override {
    delete notifier_;  // before the descriptor it watches is closed
    if (pidFd_ >= 0) close(pidFd_);
  }

 private:
  void Reap() {
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == 0 || (ended < 0 && errno == EINTR)) return;
    if (notifier_) notifier_->setEnabled(false);
    if (poll_) poll_->stop();
    const bool opened = ended == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // ended < 0: the opener is gone, reaped by no one we know; there is nothing to tell.
    if (!opened && ended == pid_ && lateFailure_) {
      const std::string cause =
          WIFEXITED(status) ? OpenerFailure(WEXITSTATUS(status)) : std::string(kOpener) + " crashed";
      // Queued, so that a box shown for it runs its own loop outside this notification.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [lateFailure = lateFailure_, cause] {
            try {
              lateFailure(cause);
            } catch (...) {
            }
          },
          Qt::QueuedConnection);
    }
    deleteLater();
  }

  pid_t pid_;
  TLateOpenFailure lateFailure_;
  int pidFd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* poll_ = nullptr;
};

// Starts opener with the one argument, input from the null device, output and errors the
// program's own, no signal blocked. An opener tells its failures with the argument as it
// stands, so the errors of one handed an address with a password go to the null device too:
// the user learns of a failure from its exit code. The child's id; -1 with the cause when it
// did not start.
pid_t SpawnOpener(const QString& opener, const QString& argument, std::string& cause) {
  std::string program = FromQString(opener);
  std::string target = FromQString(argument);
  char* argv[] = {program.data(), target.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (WithoutPasswords(target) != target)
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  sigset_t signalSet;
  sigemptyset(&signalSet);
  posix_spawnattr_setsigmask(&attributes, &signalSet);
  sigaddset(&signalSet, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signalSet);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error == 0) return pid;
  cause = std::string(kOpener) + ": " + std::strerror(error);
  return -1;
}

// Hands the one argument to the desktop's opener, found on the program path, and returns
// once it has started. False with the cause when there is none or it does not start; a later
// failure goes to lateFailure from the event loop.
bool RunOpener(const QString& argument, std::string& cause, TLateOpenFailure lateFailure) {
  if (!QCoreApplication::instance()) {
    cause = "No application is running";
    return false;
  }
  const QString opener = QStandardPaths::findExecutable(kOpener);
  if (opener.isEmpty()) {
    cause = std::string("The desktop's opener is not on the program path: ") + kOpener;
    return false;
  }
  const pid_t pid = SpawnOpener(opener, argument, cause);
  if (pid < 0) return false;
  new TOpenerWatch(pid, std::move(lateFailure));
  return true;
}

class TDesktopShell : public TShell {
 public:
  bool OpenDocument(const std::string& path, std::string& cause, TLateOpenFailure lateFailure) override {
    try {
      const QFileInfo file(ToQString(path));
      if (path.empty() || !file.exists()) {
        cause = "No such file or folder: " + path;
        return false;
      }
      return RunOpener(file.absoluteFilePath(), cause, std::move(lateFailure));
    } catch (const std::exception&) {
      cause.clear();
      return false;
    }
  }

  bool OpenAddress(const std::string& address, std::string& cause, TLateOpenFailure lateFailure) override {
    try {
      const QString url = WebAddress(address, cause);
      return !url.isEmpty() && RunOpener(url, cause, std::move(lateFailure));
    } catch (const std::exception&) {
      cause.clear();
      return false;
    }
  }

  bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workingFolder, std::string& cause) override {
    try {
      const QString path = ToQString(program);
      if (path.isEmpty()) {
        cause = "No program to start";
        return false;
      }
      QStringList list;
      for (const std::string& argument : arguments) list << ToQString(argument);
      QString folder = ToQString(workingFolder);
      if (folder.isEmpty() && path.contains('/')) folder = QFileInfo(path).absolutePath();
      QProcess process;
      process.setProgram(path);
      process.setArguments(list);
      process.setWorkingDirectory(folder);
      if (process.startDetached()) return true;
      cause = "The program did not start: " + program + " (" + FromQString(process.errorString()) + ")";
      return false;
    } catch (const std::exception& raised) {
      cause = raised.what();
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

bool TScriptedShell::OpenDocument(const std::string& path, std::string& cause, TLateOpenFailure) {
  Opened.push_back(path);
  if (!OpenSucceeds) cause = OpenFailureCause;
  return OpenSucceeds;
}

bool TScriptedShell::OpenAddress(const std::string& address, std::string& cause, TLateOpenFailure lateFailure) {
  return OpenDocument(address, cause, std::move(lateFailure));
}

bool TScriptedShell::StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& workingFolder, std::string& cause) {
  Started.push_back({program, arguments, workingFolder});
  if (!StartSucceeds) cause = StartFailureCause;
  return StartSucceeds;
}
