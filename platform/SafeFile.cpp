// Atomic file replacement through a temporary file in the target's folder.
#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>

#include "platform/ErrorTexts.h"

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

// The temporary name: a hidden file beside the target, with a random suffix.
std::string TempNameFor(const std::string& target, std::mt19937_64& random) {
  const std::string folder = FolderOf(target);
  // Cut so that the decorated name stays within the file system's limit on name length.
  const std::string name = target.substr(folder.size()).substr(0, 200);
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += kDigits[random() % 36];
  return folder + "." + name + "." + suffix + ".tmp";
}

// Creates a new temporary file that is never readable by more users than the file it
// replaces: it is made with that file's bits (less the umask), never wider first.
int CreateTempFile(const std::string& target, std::string& tempName, mode_t mode) {
  std::mt19937_64 random(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = TempNameFor(target, random);
    const int fd = ::open(tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Reserves room for the bytes and writes them; false when either failed.
bool ReserveAndWrite(TSafeFileStream& stream, const std::string& bytes) {
  const auto size = static_cast<int64_t>(bytes.size());
  return stream.Reserve(size) && stream.Write(bytes.data(), size) == size;
}

// Syncs the folder itself, or with wholeFileSystem everything written to its file system.
bool SyncFolder(const std::string& folder, bool wholeFileSystem) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = (wholeFileSystem ? ::syncfs(fd) : ::fsync(fd)) == 0;
  ::close(fd);
  return synced;
}

}  // namespace

const char* SafeWriteFailureText(TSafeWriteFailure failure) {
  return failure == TSafeWriteFailure::kWrite ? ErrorText::OutOfDiskSpace : ErrorText::FileInUse;
}

bool WriteFileAtomically(const std::string& fileName, const std::string& bytes, TSafeWriteFailure* failure) {
  if (failure) *failure = TSafeWriteFailure::kCreate;
  try {
    TSafeFileStream stream(fileName);
    if (failure) *failure = TSafeWriteFailure::kWrite;
    return ReserveAndWrite(stream, bytes) && stream.Commit(failure);
  } catch (const std::exception&) {
    return false;
  }
}

bool WriteFilesAtomically(const std::vector<TFileBytes>& files, TSafeWriteFailure* failure, size_t* failedFile) {
  std::vector<std::unique_ptr<TSafeFileStream>> streams;
  for (size_t i = 0; i < files.size(); ++i) {
    if (failedFile) *failedFile = i;
    if (failure) *failure = TSafeWriteFailure::kCreate;
    try {
      streams.push_back(std::make_unique<TSafeFileStream>(files[i].first));
      TSafeFileStream& stream = *streams.back();
      if (failure) *failure = TSafeWriteFailure::kWrite;
      if (!ReserveAndWrite(stream, files[i].second) || !stream.Finish(failure)) return false;
    } catch (const std::exception&) {
      return false;
    }
  }
  // A folder standing at a later name would stop its rename after an earlier one took effect.
  for (size_t i = 0; i < files.size(); ++i) {
    if (failedFile) *failedFile = i;
    if (failure) *failure = TSafeWriteFailure::kCommit;
    if (!CanReplaceFile(files[i].first)) return false;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (failedFile) *failedFile = i;
    if (!streams[i]->Commit(failure)) return false;
  }
  return true;
}

bool TSafeFileBatch::Add(const std::string& fileName, const std::string& bytes, TSafeWriteFailure* failure) {
  if (failure) *failure = TSafeWriteFailure::kCreate;
  try {
    auto stream = std::make_unique<TSafeFileStream>(fileName);
    if (failure) *failure = TSafeWriteFailure::kWrite;
    if (!ReserveAndWrite(*stream, bytes) || !stream->FinishUnsynced(failure)) return false;
    files_.push_back(std::move(stream));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TSafeFileBatch::Commit(TSafeWriteFailure* failure) {
  if (failure) *failure = TSafeWriteFailure::kWrite;
  std::set<std::string> folders;
  for (const auto& file : files_) folders.insert(file->TargetFolder());
  for (const std::string& folder : folders)
    if (!SyncFolder(folder, true)) return false;
  for (const auto& file : files_)
    if (!file->Commit(failure)) return false;
  files_.clear();
  if (failure) *failure = TSafeWriteFailure::kCommit;
  for (const std::string& folder : folders)
    if (!SyncFolder(folder, false)) return false;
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

bool CanReplaceFile(const std::string& fileName) {
  if (fileName.empty() || fileName.back() == '/') return false;
  const std::string target = FinalLinkTarget(fileName);
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) return errno == ENOENT;
  if (S_ISDIR(info.st_mode)) return false;
  const std::string folder = FolderOf(target);
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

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
  if (target_.empty() || target_.back() == '/') throw EStreamError("Cannot create file " + fileName);
  // A new file gets the bits of any newly created file; a replaced one keeps its own.
  const std::optional<mode_t> kept = PermissionsToKeep(target_);
  const int fd = CreateTempFile(target_, temp_, kept.value_or(0666));
  if (fd < 0) throw EStreamError("Cannot create file " + fileName);
  // The replaced file's bits in full, also those the umask took away at creation.
  if (kept) ::fchmod(fd, *kept);
  file_ = ::fdopen(fd, "w+b");
  if (!file_) {
    ::close(fd);
    ::unlink(temp_.c_str());
    throw EStreamError("Cannot create file " + fileName);
  }
}

TSafeFileStream::~TSafeFileStream() { Discard(); }

int64_t TSafeFileStream::Read(void* buffer, int64_t count) {
  if (!file_ || count <= 0) return 0;
  if (std::fseek(file_, 0, SEEK_CUR) != 0) return 0;
  return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), file_));
}

int64_t TSafeFileStream::Write(const void* buffer, int64_t count) {
  if (!file_ || count <= 0) return 0;
  const size_t n = std::fwrite(buffer, 1, static_cast<size_t>(count), file_);
  if (static_cast<int64_t>(n) != count) failed_ = true;
  StartWriteBack();
  return static_cast<int64_t>(n);
}

void TSafeFileStream::StartWriteBack() {
  const off_t written = ::ftello(file_);
  if (written < 0 || written - writeBackFrom_ < kWriteBackStep) return;
  // The bytes a failed flush drops are gone for good: the file can no longer be committed.
  if (std::fflush(file_) != 0) {
    failed_ = true;
    return;
  }
  // Only a start: the commit's sync still waits for every byte. Failures show there too.
  ::sync_file_range(::fileno(file_), writeBackFrom_, written - writeBackFrom_, SYNC_FILE_RANGE_WRITE);
  writeBackFrom_ = written;
}

int64_t TSafeFileStream::Size() const {
  if (!file_) return 0;
  std::fflush(file_);
  struct stat info {};
  return ::fstat(::fileno(file_), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

int64_t TSafeFileStream::Position() const {
  if (!file_) return 0;
  const off_t here = ::ftello(file_);
  return here < 0 ? 0 : static_cast<int64_t>(here);
}

bool TSafeFileStream::Seek(int64_t position) {
  if (!file_ || position < 0) return false;
  return ::fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool TSafeFileStream::Reserve(int64_t size) {
  if (!file_) return false;
  if (size <= 0) return true;
  const int result = ::posix_fallocate(::fileno(file_), 0, static_cast<off_t>(size));
  // File systems that cannot reserve space report it; only a real lack of room fails here.
  if (result == ENOSPC || result == EFBIG || result == EIO || result == EDQUOT) failed_ = true;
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
  bool ok = !failed_ && !std::ferror(file_) && std::fflush(file_) == 0 && (!sync || ::fsync(::fileno(file_)) == 0);
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) {
    ::unlink(temp_.c_str());
    return false;
  }
  finished_ = true;
  return true;
}

bool TSafeFileStream::Commit(TSafeWriteFailure* failure) {
  if (!finished_ && !Finish(failure)) return false;
  finished_ = false;
  if (failure) *failure = TSafeWriteFailure::kCommit;
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
    ::unlink(temp_.c_str());
    return false;
  }
  if (failure) *failure = TSafeWriteFailure::kNone;
  return true;
}

void TSafeFileStream::Discard() {
  if (file_) std::fclose(file_);
  if (file_ || finished_) ::unlink(temp_.c_str());
  file_ = nullptr;
  finished_ = false;
}

std::string TSafeFileStream::TargetFolder() const { return FolderOf(target_); }
