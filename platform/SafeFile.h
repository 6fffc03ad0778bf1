// Replacing a file atomically: the new bytes go to a temporary file in the target's own
// folder, every write and the close are checked, and only then is the temporary file
// renamed over the target. A failed save leaves the old file exactly as it was.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Stream.h"

// The step at which an atomic replace failed.
enum class TSafeWriteFailure {
  kNone,    // the file was replaced
  kCreate,  // the temporary file could not be created (folder missing, not writable, ...)
  kWrite,   // writing, reserving space, flushing or closing failed (disk full, I/O error)
  kCommit,  // the temporary file could not be renamed over the target (a folder of that name, ...)
};

// Replaces fileName by exactly the given bytes. True on success; otherwise the target is
// untouched, no temporary file is left behind, and failure (when given) names the step.
bool WriteFileAtomically(const std::string& fileName, const std::string& bytes, TSafeWriteFailure* failure = nullptr);

// Whether an atomic replace of fileName can take effect: true when nothing stands at that
// name, or something other than a folder does and its folder lets entries be created and
// renamed. Asked before a save so that it can fail before any work without touching the file.
bool CanReplaceFile(const std::string& fileName);

// A stream that writes to a temporary file beside fileName and replaces fileName only on
// Commit. Without a successful Commit (destructor, Discard, or any failure) the temporary
// file is removed and the target stays as it was. Reading back and seeking are allowed.
class TSafeFileStream : public TStream {
 public:
  // Throws EStreamError when the temporary file cannot be created.
  explicit TSafeFileStream(const std::string& fileName);
  ~TSafeFileStream() override;
  TSafeFileStream(const TSafeFileStream&) = delete;
  TSafeFileStream& operator=(const TSafeFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Size() const override;
  int64_t Position() const override;
  bool Seek(int64_t position) override;

  // Sets the file's size to size bytes, reserving them on disk, so that a full disk is met
  // now rather than part way; false when there is no room. Call it before writing.
  bool Reserve(int64_t size);
  // Gives the file the permission bits mode (& 0777) instead of those of a new file.
  bool SetPermissions(unsigned mode);
  // Flushes, syncs, closes and renames over the target. False when any write so far or
  // any of these steps failed; the target is then untouched. A second call returns false.
  bool Commit(TSafeWriteFailure* failure = nullptr);
  // Drops the temporary file; the target stays as it was.
  void Discard();

 private:
  std::string target_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};
