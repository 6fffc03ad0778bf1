// Atomic file replacement through a temporary file in the target's folder.
#include "platform/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string_view>

#include "platform/ErrorTexts.h"
#include "platform/FailureCause.h"

namespace {

// Symbolic links followed at most, as the system itself allows.
constexpr int kMaxLinkHops = 40;

// The folder part of a path, "/" included; empty for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The text of the symbolic link at path; false when path is no link.
bool ReadLink(const std::string& path, std::string& text) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
  std::string buffer(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
  const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return false;
  text.assign(buffer.data(), static_cast<size_t>(length));
  return true;
}

// The signal disposition in force before the first guard of the process, and how many
// guards are alive; a guard of another thread may outlive the one that came first.
std::mutex signalMutex;
int signalGuards = 0;
struct sigaction signalBefore {};

// The permission bits of the file to be replaced; none when there is no such file.
std::optional<mode_t> PermissionsToKeep(const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 0777;
  return std::nullopt;
}

// The folder as a path to open: "." for a bare name's.
std::string OpenableFolder(const std::string& folder) { return folder.empty() ? "." : folder; }

// The start time of the process id, in clock ticks since boot; 0 when it cannot be read.
uint64_t ProcessStartTime(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // The name in brackets may hold blanks and brackets; the fields after the last ')' are
  // plain. The start time is the 22nd field, the 19th after the state that follows the name.
  const size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos) return 0;
  const char* field = line.c_str() + nameEnd + 1;
  for (int i = 0; i < 19 && field; ++i) field = std::strchr(field + 1, ' ');
  uint64_t start = 0;
  if (field) std::from_chars(field + 1, line.c_str() + line.size(), start);
  return start;
}

// The writer's mark in a temporary name: "PID-START".
std::string WriterMark() {
  const pid_t self = ::getpid();
  return std::to_string(self) + "-" + std::to_string(ProcessStartTime(self));
}

// The start of the temporary names of target: ".NAME.", the name cut so that the decorated
// name stays within the file system's limit on name length.
std::string TempPrefixFor(const std::string& target) {
  const std::string folder = FolderOf(target);
  return "." + target.substr(folder.size()).substr(0, 200) + ".";
}

constexpr char kTempSuffix[] = ".tmp";
constexpr int kRandomLength = 8;

// The temporary name: a hidden file beside the target, with the writer's mark and a random
// part.
std::string TempNameFor(const std::string& target, const std::string& mark, std::mt19937_64& random) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < kRandomLength; ++i) suffix += kDigits[random() % 36];
  return FolderOf(target) + TempPrefixFor(target) + mark + "-" + suffix + kTempSuffix;
}

// Reads a decimal number at the front of text up to the separator, which it passes; false
// when there is none.
bool TakeNumber(std::string_view& text, char separator, uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() || end == text.data() + text.size() || *end != separator) return false;
  text.remove_prefix(static_cast<size_t>(end - text.data()) + 1);
  return true;
}

// The writer of a temporary name that starts with prefix; false when the name is not one.
bool ParseTempName(std::string_view name, const std::string& prefix, pid_t& pid, uint64_t& start) {
  const std::string_view suffix = kTempSuffix;
  if (name.size() < prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
      name.substr(name.size() - suffix.size()) != suffix)
    return false;
  std::string_view mark = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  uint64_t id = 0;
  if (!TakeNumber(mark, '-', id) || !TakeNumber(mark, '-', start)) return false;
  if (id < 1 || id > static_cast<uint64_t>(INT32_MAX) || mark.size() != kRandomLength) return false;
  pid = static_cast<pid_t>(id);
  return true;
}

// Whether the process that wrote a temporary file may still be running: a process of that id
// exists and, where both start times are known, started when the writer did.
bool WriterMayRun(pid_t pid, uint64_t start) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  const uint64_t running = start == 0 ? 0 : ProcessStartTime(pid);
  return running == 0 || running == start;
}

// A lock over the whole file of the kind type (F_RDLCK, F_WRLCK), tied to the open file
// description, so that it also meets other descriptions opened by this process.
bool LockWholeFile(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Whether another open file description holds a lock on the file; false on a file system
// without such locks, which leaves the process check. The test takes no lock itself, so that
// it can never make the lock of a writer that has just created the file fail.
bool LockedElsewhere(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// A temporary file changed less than this many seconds ago is taken as live: that covers the
// moment between its creation and its writer's lock, when only the process check guards it,
// and that check cannot see a writer in another process namespace.
constexpr time_t kFreshSeconds = 10;

// Whether the file was changed less than kFreshSeconds ago (or, by a clock ahead, later).
bool ChangedLately(const struct stat& info) {
  timespec now{};
  return ::clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec - info.st_mtim.tv_sec < kFreshSeconds;
}

// Removes the temporary file path when no one holds a lock on it, it was not changed lately
// and its writer is gone.
void RemoveIfAbandoned(const std::string& path, pid_t pid, uint64_t start) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {
  }, named{};
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && !LockedElsewhere(fd) && !ChangedLately(opened) &&
      !WriterMayRun(pid, start) && ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino)
    ::unlink(path.c_str());
  ::close(fd);
}

// Removes what killed saves of target left beside it.
void RemoveAbandonedTempFiles(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = TempPrefixFor(target);
  DIR* entries = ::opendir(OpenableFolder(folder).c_str());
  if (!entries) return;
  std::vector<std::pair<std::string, std::pair<pid_t, uint64_t>>> found;
  while (const dirent* entry = ::readdir(entries)) {
    pid_t pid = 0;
    uint64_t start = 0;
    if (ParseTempName(entry->d_name, prefix, pid, start)) found.push_back({folder + entry->d_name, {pid, start}});
  }
  ::closedir(entries);
  for (const auto& [path, writer] : found) RemoveIfAbandoned(path, writer.first, writer.second);
}

// Creates a new temporary file that is never readable by more users than the file it
// replaces: it is made with that file's bits (less the umask), never wider first. The file
// is locked at once; until then its freshness and the writer's running process guard it. A
// file that another program holds a lock on already is no safe place for the bytes: it is
// dropped and another name tried. A file system without such locks leaves the file unlocked.
int CreateTempFile(const std::string& target, std::string& tempName, mode_t mode) {
  std::mt19937_64 random(std::random_device{}());
  const std::string mark = WriterMark();
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = TempNameFor(target, mark, random);
    const int fd = ::open(tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return -1;
    if (fd < 0) continue;
    if (LockWholeFile(fd, F_WRLCK) || (errno != EAGAIN && errno != EACCES)) return fd;
    const int error = errno;
    ::unlink(tempName.c_str());
    ::close(fd);
    errno = error;
  }
  return -1;
}

// The descriptors that keep the locks of finished files waiting for their commit, at most
// kMaxKeptLocks in the process: a batch of thousands of files would use up its descriptors.
std::atomic<int> keptLocks{0};
constexpr int kMaxKeptLocks = 256;

// A second descriptor of fd's open file description, which keeps its lock once fd is closed;
// -1 when the process keeps kMaxKeptLocks already or has no descriptor left.
int KeepLock(int fd) {
  if (keptLocks.fetch_add(1) >= kMaxKeptLocks) {
    keptLocks.fetch_sub(1);
    return -1;
  }
  const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (kept < 0) keptLocks.fetch_sub(1);
  return kept;
}

// Reserves room for the bytes and writes them; false when either failed.
bool ReserveAndWrite(TSafeFileStream& stream, const std::string& bytes) {
  const auto size = static_cast<int64_t>(bytes.size());
  return stream.Reserve(size) && stream.Write(bytes.data(), size) == size;
}

// Syncs the file or folder at path; flags add to O_RDONLY.
bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Whether something other than a regular file stands at path (itself, links not followed).
bool HoldsNonFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace

const char* SafeWriteFailureText(TSafeWriteFailure failure) {
  switch (failure) {
    case TSafeWriteFailure::kWrite:
      return ErrorText::OutOfDiskSpace;
    case TSafeWriteFailure::kNoFolder:
      return ErrorText::PathNotFound;
    default:
      return ErrorText::FileInUse;
  }
}

namespace {
// Opens the stream for fileName; nullptr, with failure naming why, when that fails.
std::unique_ptr<TSafeFileStream> OpenSafeStream(const std::string& fileName, TSafeWriteFailure* failure) {
  try {
    return std::make_unique<TSafeFileStream>(fileName);
  } catch (const ESafeFileError& error) {
    if (failure) *failure = error.Failure;
  } catch (const std::exception&) {
    if (failure) *failure = TSafeWriteFailure::kCreate;
  }
  return nullptr;
}
}  // namespace

bool WriteFileAtomically(const std::string& fileName, const std::string& bytes, TSafeWriteFailure* failure) {
  const std::unique_ptr<TSafeFileStream> stream = OpenSafeStream(fileName, failure);
  if (!stream) return false;
  if (failure) *failure = TSafeWriteFailure::kWrite;
  try {
    return ReserveAndWrite(*stream, bytes) && stream->Commit(failure);
  } catch (const std::exception&) {
    return false;
  }
}

bool WriteFilesAtomically(const std::vector<TFileBytes>& files, TSafeWriteFailure* failure, size_t* failedFile) {
  std::vector<std::unique_ptr<TSafeFileStream>> streams;
  for (size_t i = 0; i < files.size(); ++i) {
    if (failedFile) *failedFile = i;
    streams.push_back(OpenSafeStream(files[i].first, failure));
    if (!streams.back()) return false;
    if (failure) *failure = TSafeWriteFailure::kWrite;
    try {
      if (!ReserveAndWrite(*streams.back(), files[i].second) || !streams.back()->Finish(failure)) return false;
    } catch (const std::exception&) {
      return false;
    }
  }
  // A folder standing at a later name would stop its rename after an earlier one took effect.
  for (size_t i = 0; i < files.size(); ++i) {
    if (failedFile) *failedFile = i;
    const TSafeWriteFailure blocker = ReplaceBlocker(files[i].first);
    if (failure) *failure = blocker == TSafeWriteFailure::kNone ? TSafeWriteFailure::kCommit : blocker;
    if (blocker != TSafeWriteFailure::kNone) return false;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (failedFile) *failedFile = i;
    if (!streams[i]->Commit(failure)) return false;
  }
  return true;
}

bool TSafeFileBatch::Add(const std::string& fileName, const std::string& bytes, TSafeWriteFailure* failure) {
  std::unique_ptr<TSafeFileStream> stream = OpenSafeStream(fileName, failure);
  if (!stream) return false;
  if (failure) *failure = TSafeWriteFailure::kWrite;
  try {
    if (!ReserveAndWrite(*stream, bytes) || !stream->FinishUnsynced(failure)) return false;
    files_.push_back(std::move(stream));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TSafeFileBatch::Commit(TSafeWriteFailure* failure) {
  std::set<std::string> folders;
  for (const auto& file : files_) folders.insert(file->TargetFolder());
  // Each commit syncs its own file before the rename.
  for (const auto& file : files_)
    if (!file->Commit(failure)) return false;
  files_.clear();
  if (failure) *failure = TSafeWriteFailure::kCommit;
  for (const std::string& folder : folders)
    if (!SyncPath(OpenableFolder(folder), O_DIRECTORY)) return false;
  if (failure) *failure = TSafeWriteFailure::kNone;
  return true;
}

std::string FinalLinkTarget(const std::string& fileName) {
  std::string path = fileName;
  std::string link;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    if (!ReadLink(path, link)) return path;
    path = link.front() == '/' ? link : FolderOf(path) + link;
  }
  return fileName;
}

TSafeWriteFailure ReplaceBlocker(const std::string& fileName) {
  if (fileName.empty()) return TSafeWriteFailure::kCreate;
  if (fileName.back() == '/') {
    TFailureCause::NoteSystemError(fileName, EISDIR);
    return TSafeWriteFailure::kNotAFile;
  }
  const std::string target = FinalLinkTarget(fileName);
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      TFailureCause::Note(fileName + ": " + (S_ISDIR(info.st_mode) ? SystemErrorText(EISDIR) : "Not a regular file"));
      return TSafeWriteFailure::kNotAFile;
    }
  } else if (errno != ENOENT && errno != ENOTDIR) {
    TFailureCause::NoteSystemError(fileName, errno);
    return TSafeWriteFailure::kCreate;
  }
  const std::string folder = OpenableFolder(FolderOf(target));
  const bool folderFound = ::stat(folder.c_str(), &info) == 0;
  if (!folderFound || !S_ISDIR(info.st_mode)) {
    TFailureCause::NoteSystemError(fileName, folderFound ? ENOTDIR : errno);
    return TSafeWriteFailure::kNoFolder;
  }
  if (::access(folder.c_str(), W_OK | X_OK) == 0) return TSafeWriteFailure::kNone;
  TFailureCause::NoteSystemError(fileName, errno);
  return TSafeWriteFailure::kCreate;
}

bool CanReplaceFile(const std::string& fileName) { return ReplaceBlocker(fileName) == TSafeWriteFailure::kNone; }

TSafeFileStream::TFileSizeSignalGuard::TFileSizeSignalGuard() {
  const std::lock_guard<std::mutex> lock(signalMutex);
  if (signalGuards++ > 0) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, &signalBefore);
}

TSafeFileStream::TFileSizeSignalGuard::~TFileSizeSignalGuard() {
  const std::lock_guard<std::mutex> lock(signalMutex);
  if (--signalGuards == 0) ::sigaction(SIGXFSZ, &signalBefore, nullptr);
}

TSafeFileStream::TSafeFileStream(const std::string& fileName) : target_(FinalLinkTarget(fileName)) {
  const TSafeWriteFailure blocker = ReplaceBlocker(target_);
  if (blocker == TSafeWriteFailure::kNotAFile || blocker == TSafeWriteFailure::kNoFolder)
    throw ESafeFileError("Cannot replace " + fileName, blocker);
  if (target_.empty()) throw ESafeFileError("Cannot create file " + fileName, TSafeWriteFailure::kCreate);
  RemoveAbandonedTempFiles(target_);
  // A new file gets the bits of any newly created file; a replaced one keeps its own.
  const std::optional<mode_t> kept = PermissionsToKeep(target_);
  const int fd = CreateTempFile(target_, temp_, kept.value_or(0666));
  if (fd < 0) {
    const int error = errno;
    TFailureCause::NoteSystemError(fileName, error);
    throw ESafeFileError("Cannot create file " + fileName + ": " + SystemErrorText(error), TSafeWriteFailure::kCreate);
  }
  // The replaced file's bits in full, also those the umask took away at creation.
  if (kept) ::fchmod(fd, *kept);
  file_ = ::fdopen(fd, "w+b");
  if (!file_) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp_.c_str());
    TFailureCause::NoteSystemError(fileName, error);
    throw ESafeFileError("Cannot create file " + fileName + ": " + SystemErrorText(error), TSafeWriteFailure::kCreate);
  }
}

TSafeFileStream::~TSafeFileStream() { Discard(); }

int64_t TSafeFileStream::Read(void* buffer, int64_t count) {
  if (!file_ || count <= 0) return 0;
  if (!FlushBuffer() || std::fseek(file_, 0, SEEK_CUR) != 0) return 0;
  return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), file_));
}

int64_t TSafeFileStream::Write(const void* buffer, int64_t count) {
  if (!file_ || count <= 0) return 0;
  const size_t n = std::fwrite(buffer, 1, static_cast<size_t>(count), file_);
  if (static_cast<int64_t>(n) != count) Fail(errno);
  StartWriteBack();
  return static_cast<int64_t>(n);
}

void TSafeFileStream::StartWriteBack() {
  const off_t written = ::ftello(file_);
  if (written < 0 || written - writeBackFrom_ < kWriteBackStep) return;
  // The bytes a failed flush drops are gone for good: the file can no longer be committed.
  if (!FlushBuffer()) return;
  // Only a start: the commit's sync still waits for every byte. Failures show there too.
  ::sync_file_range(::fileno(file_), writeBackFrom_, written - writeBackFrom_, SYNC_FILE_RANGE_WRITE);
  writeBackFrom_ = written;
}

int64_t TSafeFileStream::Size() const {
  if (!file_) return 0;
  FlushBuffer();
  struct stat info {};
  return ::fstat(::fileno(file_), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

int64_t TSafeFileStream::Position() const {
  if (!file_) return 0;
  const off_t here = ::ftello(file_);
  return here < 0 ? 0 : static_cast<int64_t>(here);
}

bool TSafeFileStream::Seek(int64_t position) {
  if (!file_ || position < 0 || !FlushBuffer()) return false;
  return ::fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool TSafeFileStream::Reserve(int64_t size) {
  if (!file_) return false;
  if (size <= 0) return true;
  const int result = ::posix_fallocate(::fileno(file_), 0, static_cast<off_t>(size));
  // File systems that cannot reserve space report it; only a real lack of room fails here.
  if (result == ENOSPC || result == EFBIG || result == EIO || result == EDQUOT) Fail(result);
  return !failed_;
}

bool TSafeFileStream::SetPermissions(unsigned mode) {
  return file_ && ::fchmod(::fileno(file_), static_cast<mode_t>(mode & 0777)) == 0;
}

bool TSafeFileStream::Finish(TSafeWriteFailure* failure) { return Close(true, failure); }

bool TSafeFileStream::FinishUnsynced(TSafeWriteFailure* failure) { return Close(false, failure); }

bool TSafeFileStream::Close(bool sync, TSafeWriteFailure* failure) {
  if (failure) *failure = TSafeWriteFailure::kWrite;
  if (!file_) return false;
  // A flush that failed earlier (a size query flushes too) leaves the error flag behind.
  bool ok = !failed_ && !std::ferror(file_) && std::fflush(file_) == 0;
  if (!ok) Fail(errno);
  const int fd = ::fileno(file_);
  if (ok && sync && ::fsync(fd) != 0) {
    Fail(errno);
    ok = false;
  }
  // Only a start, as while writing: the sync at the commit still waits for every byte.
  if (ok && !sync) ::sync_file_range(fd, writeBackFrom_, 0, SYNC_FILE_RANGE_WRITE);
  // The lock stays until the file is renamed or removed.
  if (ok) lock_ = KeepLock(fd);
  if (std::fclose(file_) != 0 && ok) {
    Fail(errno);
    ok = false;
  }
  file_ = nullptr;
  if (!ok) {
    ::unlink(temp_.c_str());
    LetLockGo();
    return false;
  }
  finished_ = true;
  synced_ = sync;
  return true;
}

bool TSafeFileStream::Commit(TSafeWriteFailure* failure) {
  if (!finished_ && !Finish(failure)) return false;
  finished_ = false;
  if (failure) *failure = TSafeWriteFailure::kWrite;
  if (!synced_ && !SyncPath(temp_, O_NOFOLLOW)) {
    Fail(errno);
    ::unlink(temp_.c_str());
    LetLockGo();
    return false;
  }
  // What took the target's place since the start is left in place as well.
  if (failure) *failure = TSafeWriteFailure::kNotAFile;
  if (HoldsNonFile(target_)) {
    TFailureCause::Note(target_ + ": Not a regular file");
    ::unlink(temp_.c_str());
    LetLockGo();
    return false;
  }
  if (failure) *failure = TSafeWriteFailure::kCommit;
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail(errno);
    ::unlink(temp_.c_str());
    LetLockGo();
    return false;
  }
  LetLockGo();
  if (failure) *failure = TSafeWriteFailure::kNone;
  return true;
}

void TSafeFileStream::Discard() {
  if (file_) std::fclose(file_);
  if (file_ || finished_) ::unlink(temp_.c_str());
  LetLockGo();
  file_ = nullptr;
  finished_ = false;
}

void TSafeFileStream::LetLockGo() {
  if (lock_ < 0) return;
  ::close(lock_);
  lock_ = -1;
  keptLocks.fetch_sub(1);
}

std::string TSafeFileStream::TargetFolder() const { return FolderOf(target_); }

void TSafeFileStream::Fail(int error) const {
  failed_ = true;
  TFailureCause::NoteSystemError(target_, error);
}

bool TSafeFileStream::FlushBuffer() const {
  if (std::fflush(file_) == 0) return true;
  Fail(errno);
  return false;
}
