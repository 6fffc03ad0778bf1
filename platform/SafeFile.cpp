// Atomic file replacement through a temporary file in the target's folder.
#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace {

// The temporary name: a hidden file beside the target, with a random suffix.
std::string TempNameFor(const std::string& target, std::mt19937_64& random) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  // Cut so that the decorated name stays within the file system's limit on name length.
  const std::string name = (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, 200);
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += kDigits[random() % 36];
  return folder + "." + name + "." + suffix + ".tmp";
}

// Creates a new temporary file with the permissions of any newly created file.
int CreateTempFile(const std::string& target, std::string& tempName) {
  std::mt19937_64 random(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = TempNameFor(target, random);
    const int fd = ::open(tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool WriteFileAtomically(const std::string& fileName, const std::string& bytes, TSafeWriteFailure* failure) {
  if (failure) *failure = TSafeWriteFailure::kCreate;
  try {
    TSafeFileStream stream(fileName);
    if (failure) *failure = TSafeWriteFailure::kWrite;
    const auto size = static_cast<int64_t>(bytes.size());
    if (!stream.Reserve(size) || stream.Write(bytes.data(), size) != size) return false;
    return stream.Commit(failure);
  } catch (const std::exception&) {
    return false;
  }
}

bool CanReplaceFile(const std::string& fileName) {
  if (fileName.empty() || fileName.back() == '/') return false;
  struct stat info {};
  if (::lstat(fileName.c_str(), &info) != 0) return errno == ENOENT;
  if (S_ISDIR(info.st_mode)) return false;
  const size_t slash = fileName.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

TSafeFileStream::TSafeFileStream(const std::string& fileName) : target_(fileName) {
  if (target_.empty() || target_.back() == '/') throw EStreamError("Cannot create file " + fileName);
  const int fd = CreateTempFile(target_, temp_);
  if (fd < 0) throw EStreamError("Cannot create file " + fileName);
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
  return static_cast<int64_t>(n);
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

bool TSafeFileStream::Commit(TSafeWriteFailure* failure) {
  if (failure) *failure = TSafeWriteFailure::kWrite;
  if (!file_) return false;
  bool ok = !failed_ && std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (ok) {
    if (failure) *failure = TSafeWriteFailure::kCommit;
    ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
  }
  if (!ok) {
    ::unlink(temp_.c_str());
    return false;
  }
  if (failure) *failure = TSafeWriteFailure::kNone;
  return true;
}

void TSafeFileStream::Discard() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  ::unlink(temp_.c_str());
}
