// Replacing a file atomically: the new bytes go to a temporary file in the target's own
// folder, every write and the close are checked, and only then is the temporary file
// renamed over the target. A failed save leaves the old file exactly as it was.
//
// A symbolic link is written through: the file it leads to is replaced and the link stays.
// Only a regular file is ever replaced: when the link chain ends at a device, a FIFO, a
// socket or a folder, nothing is written. The new file keeps the permission bits of the file
// it replaces. Each failed step notes the system's reason in the thread's failure-cause
// collector (platform/FailureCause.h), if one is live. While a temporary file is open, a
// file-size limit makes writes fail instead of ending the process (SIGXFSZ is held ignored),
// so that limit reads as a full disk.
//
// A temporary file is named ".NAME.PID-START-RANDOM.tmp": the writer's process id and that
// process's start time (clock ticks since boot, 0 when unknown). The writer takes an open
// file description lock on it right after creating it and holds it until the file is renamed
// over the target or removed, past the file's close through a second descriptor; a process
// keeps at most 256 such descriptors for finished files at a time, so the files of a bigger
// TSafeFileBatch that wait for its commit beyond those are left unlocked. A save that was
// killed leaves its temporary file behind; the next save of the same name removes every such
// file that all three of these let go:
// - no one holds a lock on it (asked without taking a lock, so that asking never makes the
//   lock of a writer that has just created the file fail);
// - it was not changed in the last 10 seconds, which covers the moment between the file's
//   creation and its lock;
// - its writer process is gone: no process of that id, or one that started at another time,
//   so that a reused id is not taken for the writer.
// A live file past those 10 seconds that holds no lock (a batch's beyond the 256, or any on a
// file system without such locks) is thus guarded by the process check alone, which cannot
// see a writer in another process namespace: there an id that is free, or taken by another
// process, reads as gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Stream.h"

// The step at which an atomic replace failed.
enum class TSafeWriteFailure {
  kNone,      // the file was replaced
  kCreate,    // the temporary file could not be created (folder not writable, ...)
  kWrite,     // writing, reserving space, flushing or closing failed (disk full, I/O error)
  kCommit,    // the temporary file could not be renamed over the target
  kNoFolder,  // the target's folder does not exist
  kNotAFile,  // the target is a device, a FIFO, a socket, a folder or a looping link
};

// The error text of a failed step: "Out of disk space" for a failed write, "Path not found"
// for a missing folder, "File in use" for the others (a target that is not a regular file
// among them, as a folder in the way always said).
const char* SafeWriteFailureText(TSafeWriteFailure failure);

// Thrown by TSafeFileStream when its temporary file cannot be made; Failure says why
// (kCreate, kNoFolder or kNotAFile).
class ESafeFileError : public EStreamError {
 public:
  ESafeFileError(const std::string& message, TSafeWriteFailure failure) : EStreamError(message), Failure(failure) {}
  TSafeWriteFailure Failure;
};

// Replaces fileName by exactly the given bytes. True on success; otherwise the target is
// untouched, no temporary file is left behind, and failure (when given) names the step.
bool WriteFileAtomically(const std::string& fileName, const std::string& bytes, TSafeWriteFailure* failure = nullptr);

// One file of a joint replace: its name and its new bytes.
using TFileBytes = std::pair<std::string, std::string>;
// Replaces every file of the list, or none: all are written and closed first, and only when
// every one succeeded are they renamed over their targets. On failure failure names the
// step and failedFile (when given) the index of the file it failed on.
bool WriteFilesAtomically(const std::vector<TFileBytes>& files, TSafeWriteFailure* failure = nullptr,
                          size_t* failedFile = nullptr);

// The file that writing to fileName reaches: fileName itself, or where the chain of symbolic
// links that starts there ends (that file need not exist yet). fileName when the chain loops.
std::string FinalLinkTarget(const std::string& fileName);

// What stops an atomic replace of fileName from taking effect: kNone when nothing stands at
// its final link target, or a regular file does, and its folder lets entries be created and
// renamed; kNoFolder, kNotAFile or kCreate otherwise. Asked before a save so that it can
// fail before any work without touching the file.
TSafeWriteFailure ReplaceBlocker(const std::string& fileName);
// ReplaceBlocker(fileName) == kNone.
bool CanReplaceFile(const std::string& fileName);

// A stream that writes to a temporary file beside fileName and replaces fileName only on
// Commit. Without a successful Commit (destructor, Discard, or any failure) the temporary
// file is removed and the target stays as it was. Reading back and seeking are allowed.
class TSafeFileStream : public TStream {
 public:
  // Removes the temporary files that killed saves of the same name left behind. Throws
  // ESafeFileError when the temporary file cannot be created.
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
  // Gives the file the permission bits mode (& 0777) instead of those of the file it replaces.
  bool SetPermissions(unsigned mode);
  // Flushes, syncs and closes the temporary file, which waits for Commit. False when any
  // write so far or any of these steps failed; the temporary file is then removed.
  bool Finish(TSafeWriteFailure* failure = nullptr);
  // Finish that leaves the sync to Commit and only starts the disk on the bytes, so that
  // many files finished one after another (as TSafeFileBatch does) have little left to wait
  // for when each is synced at its commit.
  bool FinishUnsynced(TSafeWriteFailure* failure = nullptr);
  // Finishes when that has not been done yet, syncs a file finished unsynced, then renames
  // over the target unless something other than a regular file has taken its place. False
  // when any step failed; the target is then untouched. A second call returns false.
  bool Commit(TSafeWriteFailure* failure = nullptr);
  // Drops the temporary file; the target stays as it was.
  void Discard();
  // The folder of the file that Commit replaces, "/" included.
  std::string TargetFolder() const;

 private:
  // Holds SIGXFSZ ignored from construction to destruction.
  class TFileSizeSignalGuard {
   public:
    TFileSizeSignalGuard();
    ~TFileSizeSignalGuard();
    TFileSizeSignalGuard(const TFileSizeSignalGuard&) = delete;
    TFileSizeSignalGuard& operator=(const TFileSizeSignalGuard&) = delete;
  };

  bool Close(bool sync, TSafeWriteFailure* failure);
  // Closes the descriptor that kept the finished file's lock, when there is one.
  void LetLockGo();
  // Marks the stream failed and notes the system's reason (see platform/FailureCause.h).
  void Fail(int error) const;
  // Writes out what the file's buffer holds, as a size query, a seek or a read must first;
  // a failure marks the stream failed with its reason, as a failed write does.
  bool FlushBuffer() const;

  TFileSizeSignalGuard signalGuard_;
  // While a big file is written, the disk starts on each finished stretch of this many
  // bytes, so that the sync of the commit has little left to wait for.
  static constexpr int64_t kWriteBackStep = int64_t{8} << 20;
  void StartWriteBack();

  std::string target_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  // From the finish to the commit, the descriptor that keeps the file's lock; -1 when none.
  int lock_ = -1;
  mutable bool failed_ = false;
  int64_t writeBackFrom_ = 0;
  bool finished_ = false;
  bool synced_ = false;
};

// Many files replaced one by one, each atomically, made durable together: each added file is
// written to its temporary file and closed with its write-back started; Commit then syncs
// each file and renames it over its target, and at the end syncs the folders that changed.
// A file is renamed only once its bytes are on disk, so even a crash leaves each target
// either as it was or whole. Only the batch's own files and folders are synced, never the
// whole file system. Files not committed are dropped with the batch.
class TSafeFileBatch {
 public:
  // False when the temporary file could not be made or written; nothing is kept for the file
  // then, and the files added before stay in the batch.
  bool Add(const std::string& fileName, const std::string& bytes, TSafeWriteFailure* failure = nullptr);
  // False when a sync or a rename failed; the files renamed before stay replaced.
  bool Commit(TSafeWriteFailure* failure = nullptr);

 private:
  std::vector<std::unique_ptr<TSafeFileStream>> files_;
};
