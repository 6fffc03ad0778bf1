// Memory and file streams.
#include "platform/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/FailureCause.h"

void TStream::ReadBuffer(void* buffer, int64_t count) {
  // A negative count is refused before Read is asked. On a short read the bytes that did arrive
  // are already in buffer and the position has moved past them.
  if (count < 0 || Read(buffer, count) != count) throw EStreamError("Stream read error");
}

int64_t TStream::ReadUpTo(void* buffer, int64_t count) {
  auto* bytes = static_cast<char*>(buffer);
  int64_t total = 0;
  // One Read may deliver less than asked, so the rest is asked for again: for a count of 10, a
  // Read giving 6 is followed by one for 4 at bytes + 6.
  while (total < count) {
    const int64_t got = Read(bytes + total, count - total);
    if (got <= 0) break;
    total += got;
  }
  return total;
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count < 0 || Write(buffer, count) != count) throw EStreamError("Stream write error");
}

std::string TStream::ReadAll() {
  std::string result;
  // The rest of a stream of known size is read in one piece; more than it declared, if it
  // grows meanwhile, is appended.
  const int64_t declared = Size() - Position();
  if (declared > 0) {
    result.resize(static_cast<size_t>(declared));
    result.resize(static_cast<size_t>(ReadUpTo(result.data(), declared)));
    // Falling short of the declared size means the stream has ended, so the loop below is not
    // needed.
    if (static_cast<int64_t>(result.size()) < declared) return result;
  }
  char chunk[65536];
  for (;;) {
    const int64_t n = Read(chunk, sizeof chunk);
    if (n <= 0) break;
    result.append(chunk, static_cast<size_t>(n));
  }
  return result;
}

std::string TStream::ReadRange(int64_t position, int64_t count) {
  const int64_t rest = Size() - position;
  // Nothing is allocated for a position at or past the end. After a successful read the stream
  // stays behind the bytes read; the old position is not restored.
  if (position < 0 || rest <= 0 || count <= 0 || !Seek(position)) return {};
  // With 100 bytes in the stream, position 90 and count 50 give a string of 10.
  std::string bytes(static_cast<size_t>(std::min(count, rest)), '\0');
  bytes.resize(static_cast<size_t>(ReadUpTo(bytes.data(), static_cast<int64_t>(bytes.size()))));
  return bytes;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || position_ >= Size()) return 0;
  const int64_t n = std::min(count, Size() - position_);
  std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  // Bytes that would end beyond the largest possible string are not written at all.
  const auto most = static_cast<int64_t>(std::min<uint64_t>(data_.max_size(), std::numeric_limits<int64_t>::max()));
  // Compared by subtraction, because position_ + count could overflow before the check.
  if (position_ > most - count) return 0;
  const int64_t end = position_ + count;
  // Writing after a Seek past the end fills the gap with zero bytes: 4 bytes, Seek(10) and a write
  // of 3 make 13.
  if (end > Size()) data_.resize(static_cast<size_t>(end));
  std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  return count;
}

bool TMemoryStream::Seek(int64_t position) {
  // A position past the end is accepted; Read returns 0 there and Write grows the string.
  if (position < 0) return false;
  position_ = position;
  return true;
}

TFileStream::TFileStream(const std::string& fileName, Mode mode) {
  const char* how = mode == fmOpenRead ? "rb" : mode == fmCreate ? "wb" : "r+b";
  file_ = std::fopen(fileName.c_str(), how);
  if (!file_) {
    // Kept at once, since later calls may change errno.
    const int error = errno;
    TFailureCause::NoteSystemError(fileName, error);
    throw EStreamError("Cannot open file " + fileName + ": " + SystemErrorText(error));
  }
  fileName_ = fileName;
}

TFileStream::~TFileStream() { Close(); }

int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (!file_ || count <= 0) return 0;
  return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), file_));
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  if (!file_ || count <= 0) return 0;
  const size_t n = std::fwrite(buffer, 1, static_cast<size_t>(count), file_);
  // A short write marks the stream failed for good, so Close returns false even if its own flush
  // succeeds.
  if (static_cast<int64_t>(n) != count) Fail(errno);
  return static_cast<int64_t>(n);
}

int64_t TFileStream::Size() const {
  if (!file_) return 0;
  // The size is found by moving to the end and back, so the caller's position is kept.
  const long here = std::ftell(file_);
  std::fseek(file_, 0, SEEK_END);
  const long end = std::ftell(file_);
  std::fseek(file_, here, SEEK_SET);
  return end < 0 ? 0 : end;
}

int64_t TFileStream::Position() const { return file_ ? std::ftell(file_) : 0; }

bool TFileStream::Seek(int64_t position) {
  // Where long has 32 bits, a larger position is refused instead of being cut by the cast.
  if (!file_ || position < 0 || position > std::numeric_limits<long>::max()) return false;
  return std::fseek(file_, static_cast<long>(position), SEEK_SET) == 0;
}

bool TFileStream::Close() {
  // A second call, such as the destructor's after an explicit Close, only repeats the result.
  if (!file_) return !failed_;
  const bool flushed = std::fflush(file_) == 0;
  if (!flushed) Fail(errno);
  // The file is closed even when the flush failed, so the handle is not leaked.
  const bool closed = std::fclose(file_) == 0;
  if (!closed) Fail(errno);
  file_ = nullptr;
  return !failed_;
}

void TFileStream::Fail(int error) {
  failed_ = true;
  TFailureCause::NoteSystemError(fileName_, error);
}
