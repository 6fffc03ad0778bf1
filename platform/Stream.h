// Byte streams: the abstract TStream, a memory stream and a file stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/Types.h"

// Raised when a stream cannot be opened, positioned, read or written as asked.
class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TStream : public TObject {
 public:
  // Reads up to count bytes; returns the number read (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes up to count bytes; returns the number written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  virtual int64_t Size() const = 0;
  virtual int64_t Position() const = 0;
  // Moves to an absolute position; false when the stream cannot go there.
  virtual bool Seek(int64_t position) = 0;

  // Reads exactly count bytes or throws EStreamError.
  void ReadBuffer(void* buffer, int64_t count);
  // Reads until count bytes arrived or the stream has no more; returns the number read.
  int64_t ReadUpTo(void* buffer, int64_t count);
  // Writes exactly count bytes or throws EStreamError.
  void WriteBuffer(const void* buffer, int64_t count);
  // Reads everything from the current position to the end, into a string sized once from
  // the stream's size.
  std::string ReadAll();
  // Up to count bytes from the absolute position on, fewer where the stream ends; a string
  // no longer than the stream holds, whatever count is.
  std::string ReadRange(int64_t position, int64_t count);
  void WriteString(const std::string& bytes) { WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size())); }
};

// A stream over a byte string that grows as it is written.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string bytes) : data_(std::move(bytes)) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Size() const override { return static_cast<int64_t>(data_.size()); }
  int64_t Position() const override { return position_; }
  bool Seek(int64_t position) override;
  const std::string& Bytes() const { return data_; }
  std::string& Bytes() { return data_; }
  void Clear() { data_.clear(); position_ = 0; }

 private:
  std::string data_;
  int64_t position_ = 0;
};

// A file opened for reading (fmOpenRead) or created empty for writing (fmCreate). A failed
// open, write or close notes the system's reason in the thread's failure-cause collector.
class TFileStream : public TStream {
 public:
  enum Mode { fmOpenRead, fmCreate, fmOpenReadWrite };
  // Throws EStreamError when the file cannot be opened or created.
  TFileStream(const std::string& fileName, Mode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Size() const override;
  int64_t Position() const override;
  bool Seek(int64_t position) override;
  // Flushes and closes; false when a buffered write or the close failed.
  bool Close();

 private:
  // Marks the stream failed and notes the system's reason (see platform/FailureCause.h).
  void Fail(int error);

  std::FILE* file_ = nullptr;
  std::string fileName_;
  bool failed_ = false;
};
