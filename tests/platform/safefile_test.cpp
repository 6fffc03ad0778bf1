// The atomic-replace stream: nothing reaches the target before Commit, and a dropped or
// failed stream leaves the old file and no temporary file behind.
#include "platform/SafeFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include "common/Oracle.h"

namespace {

size_t EntriesIn(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// Runs body in a child process under a file-size limit of limit bytes (the limit holds for
// the whole process); true when the child ended normally and body returned true.
::testing::AssertionResult HoldsUnderFileSizeLimit(rlim_t limit, const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return ::testing::AssertionFailure() << "fork failed";
  if (child == 0) {
    const rlimit fileSize{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "waitpid failed";
  if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "the child's check failed";
  return ::testing::AssertionSuccess();
}

TEST(SafeFileStream, ReplacesOnlyOnCommit) {
  TempFolder temp;
  const std::string file = temp.File("picture.bmp");
  WriteWholeFile(file, "old picture");
  {
    TSafeFileStream stream(file);
    stream.WriteString("half a new pic");
    EXPECT_EQ(ReadWholeFile(file), "old picture");
  }
  EXPECT_EQ(ReadWholeFile(file), "old picture");
  EXPECT_EQ(EntriesIn(temp.Path()), 1u);

  TSafeFileStream stream(file);
  stream.WriteString("header?body");
  ASSERT_TRUE(stream.Seek(6));
  stream.WriteString("!");
  EXPECT_EQ(stream.Size(), 11);
  ASSERT_TRUE(stream.Seek(0));
  char first[6] = {};
  EXPECT_EQ(stream.Read(first, 6), 6);
  EXPECT_EQ(std::string(first, 6), "header");
  TSafeWriteFailure failure = TSafeWriteFailure::kWrite;
  ASSERT_TRUE(stream.Commit(&failure));
  EXPECT_EQ(failure, TSafeWriteFailure::kNone);
  EXPECT_EQ(ReadWholeFile(file), "header!body");
  EXPECT_FALSE(stream.Commit());
  EXPECT_EQ(EntriesIn(temp.Path()), 1u);
}

TEST(SafeFileStream, FailuresNameTheStep) {
  TempFolder temp;
  std::filesystem::create_directory(temp.File("folder"));
  TSafeWriteFailure failure = TSafeWriteFailure::kNone;
  EXPECT_FALSE(WriteFileAtomically(temp.File("missing/file"), "x", &failure));
  EXPECT_EQ(failure, TSafeWriteFailure::kNoFolder);
  EXPECT_EQ(std::string(SafeWriteFailureText(failure)), "Path not found");
  EXPECT_FALSE(WriteFileAtomically(temp.File("folder"), "x", &failure));
  EXPECT_EQ(failure, TSafeWriteFailure::kNotAFile);
  EXPECT_TRUE(std::filesystem::is_directory(temp.File("folder")));
  EXPECT_THROW(TSafeFileStream(temp.File("missing/file")), EStreamError);
  EXPECT_EQ(EntriesIn(temp.Path()), 1u);
}

unsigned PermissionsOf(const std::string& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(SafeFileStream, ReplacedFileKeepsItsPermissions) {
  TempFolder temp;
  for (const unsigned mode : {0600u, 0751u}) {
    const std::string file = temp.File("private.omi");
    WriteWholeFile(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    ASSERT_TRUE(WriteFileAtomically(file, "new"));
    EXPECT_EQ(PermissionsOf(file), mode);
    EXPECT_EQ(ReadWholeFile(file), "new");
  }
}

// Saving through a link replaces the file at the end of the chain and leaves the links;
// the temporary file goes beside that file, so the rename never crosses folders.
TEST(SafeFileStream, WritesThroughSymbolicLinks) {
  TempFolder temp;
  namespace fs = std::filesystem;
  fs::create_directory(temp.File("pictures"));
  WriteWholeFile(temp.File("pictures/real.bmp"), "old");
  fs::create_symlink("pictures/real.bmp", temp.File("first.bmp"));
  fs::create_symlink(temp.File("first.bmp"), temp.File("second.bmp"));
  fs::create_symlink("pictures/new.bmp", temp.File("dangling.bmp"));

  ASSERT_TRUE(CanReplaceFile(temp.File("second.bmp")));
  ASSERT_TRUE(WriteFileAtomically(temp.File("second.bmp"), "new"));
  ASSERT_TRUE(WriteFileAtomically(temp.File("dangling.bmp"), "made"));
  EXPECT_TRUE(fs::is_symlink(temp.File("first.bmp")));
  EXPECT_TRUE(fs::is_symlink(temp.File("second.bmp")));
  EXPECT_TRUE(fs::is_symlink(temp.File("dangling.bmp")));
  EXPECT_EQ(ReadWholeFile(temp.File("pictures/real.bmp")), "new");
  EXPECT_EQ(ReadWholeFile(temp.File("pictures/new.bmp")), "made");
  EXPECT_EQ(EntriesIn(temp.Path()), 4u);
  EXPECT_EQ(EntriesIn(temp.File("pictures")), 2u);

  fs::create_directory(temp.File("folder"));
  fs::create_symlink("folder", temp.File("to-folder"));
  EXPECT_FALSE(CanReplaceFile(temp.File("to-folder")));
}

// Under a file-size limit the write fails as a full disk would, instead of the signal
// ending the process, and no temporary file stays behind. Run in a child process, since
// the limit holds for the whole process.
TEST(SafeFileStream, FileSizeLimitFailsTheWrite) {
  TempFolder temp;
  const std::string file = temp.File("big.bmp");
  WriteWholeFile(file, "old");
  EXPECT_TRUE(HoldsUnderFileSizeLimit(4096, [&file] {
    TSafeWriteFailure failure = TSafeWriteFailure::kNone;
    const bool written = WriteFileAtomically(file, std::string(100000, 'x'), &failure);
    TSafeFileStream stream(file);
    const std::string bytes(100000, 'y');
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    const bool committed = stream.Commit();
    return !written && !committed && failure == TSafeWriteFailure::kWrite;
  }));
  EXPECT_EQ(ReadWholeFile(file), "old");
  EXPECT_EQ(EntriesIn(temp.Path()), 1u);
}

// A big write whose whole blocks reach the file while its tail stays buffered: the flush
// that starts the disk early is the one that meets the limit, and the commit must fail
// instead of renaming a file that lacks the tail.
TEST(SafeFileStream, FailedEarlyFlushFailsTheCommit) {
  TempFolder temp;
  const std::string file = temp.File("big.ppm");
  WriteWholeFile(file, "old");
  constexpr rlim_t kWhole = rlim_t{8} << 20;
  EXPECT_TRUE(HoldsUnderFileSizeLimit(kWhole + 50, [&file] {
    TSafeFileStream stream(file);
    const std::string bytes(kWhole + 100, 'y');
    const bool written =
        stream.Write(bytes.data(), static_cast<int64_t>(bytes.size())) == static_cast<int64_t>(bytes.size());
    return written && !stream.Commit();
  }));
  EXPECT_EQ(ReadWholeFile(file), "old");
  EXPECT_EQ(EntriesIn(temp.Path()), 1u);
}

TEST(SafeFileStream, JointReplaceTakesEffectOnlyWhenEveryFileIsWritten) {
  TempFolder temp;
  const std::string page = temp.File("card.htm"), picture = temp.File("card.JPG");
  WriteWholeFile(page, "old page");
  WriteWholeFile(picture, "old picture");
  ASSERT_TRUE(WriteFilesAtomically({{page, "new page"}, {picture, "new picture"}}));
  EXPECT_EQ(ReadWholeFile(page), "new page");
  EXPECT_EQ(ReadWholeFile(picture), "new picture");

  std::filesystem::create_directory(temp.File("folder"));
  const struct {
    std::string second;
    TSafeWriteFailure failure;
  } cases[] = {
      {temp.File("missing/card.JPG"), TSafeWriteFailure::kNoFolder},
      {temp.File("folder"), TSafeWriteFailure::kNotAFile},
  };
  for (const auto& c : cases) {
    TSafeWriteFailure failure = TSafeWriteFailure::kNone;
    size_t failedFile = 9;
    EXPECT_FALSE(WriteFilesAtomically({{page, "lost page"}, {c.second, "lost picture"}}, &failure, &failedFile));
    EXPECT_EQ(failure, c.failure) << c.second;
    EXPECT_EQ(failedFile, 1u) << c.second;
    EXPECT_EQ(ReadWholeFile(page), "new page") << c.second;
    EXPECT_EQ(EntriesIn(temp.Path()), 3u) << c.second;
  }
}

TEST(SafeFileBatch, RenamesOnlyOnCommitAndKeepsWhatWasRenamedBeforeAFailure) {
  TempFolder temp;
  const std::string kept = temp.File("a.tbh"), added = temp.File("b.tbh");
  WriteWholeFile(kept, "old a");
  {
    TSafeFileBatch dropped;
    ASSERT_TRUE(dropped.Add(kept, "lost a"));
    EXPECT_EQ(ReadWholeFile(kept), "old a");
  }
  EXPECT_EQ(EntriesIn(temp.Path()), 1u) << "a dropped batch leaves no temporary file";

  TSafeFileBatch batch;
  ASSERT_TRUE(batch.Add(kept, "new a"));
  TSafeWriteFailure failure = TSafeWriteFailure::kNone;
  EXPECT_FALSE(batch.Add(temp.File("missing/c.tbh"), "c", &failure));
  EXPECT_EQ(failure, TSafeWriteFailure::kNoFolder);
  ASSERT_TRUE(batch.Add(added, "new b"));
  EXPECT_FALSE(std::filesystem::exists(added));
  ASSERT_TRUE(batch.Commit(&failure));
  EXPECT_EQ(failure, TSafeWriteFailure::kNone);
  EXPECT_EQ(ReadWholeFile(kept), "new a");
  EXPECT_EQ(ReadWholeFile(added), "new b");
  EXPECT_EQ(EntriesIn(temp.Path()), 2u);

  // A folder that takes a target's place after it was added stops that rename, not the ones before.
  TSafeFileBatch blocked;
  ASSERT_TRUE(blocked.Add(kept, "newer a"));
  ASSERT_TRUE(blocked.Add(temp.File("d"), "d"));
  std::filesystem::create_directory(temp.File("d"));
  EXPECT_FALSE(blocked.Commit(&failure));
  EXPECT_EQ(failure, TSafeWriteFailure::kNotAFile);
  EXPECT_EQ(ReadWholeFile(kept), "newer a");
  EXPECT_EQ(EntriesIn(temp.Path()), 3u);
}

// Makes a node of the given kind at path; false when this process may not (a device node
// needs root).
enum class TNodeKind { kDevice, kFifo, kSocket, kFolder };
bool MakeNode(TNodeKind kind, const std::string& path) {
  switch (kind) {
    case TNodeKind::kDevice:  // a node like /dev/null's
      return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case TNodeKind::kFifo:
      return ::mkfifo(path.c_str(), 0666) == 0;
    case TNodeKind::kSocket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (path.size() >= sizeof(address.sun_path)) return false;
      std::strcpy(address.sun_path, path.c_str());
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
      if (fd >= 0) ::close(fd);
      return bound;
    }
    case TNodeKind::kFolder:
      return ::mkdir(path.c_str(), 0777) == 0;
  }
  return false;
}

mode_t TypeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// A device, a FIFO, a socket or a folder is never replaced, named itself or reached through
// a link: every way of writing fails before anything is written, with its own failure.
TEST(SafeFileStream, OnlyARegularFileIsReplaced) {
  const struct {
    TNodeKind kind;
    const char* name;
    mode_t type;
  } cases[] = {
      {TNodeKind::kDevice, "device", S_IFCHR},
      {TNodeKind::kFifo, "fifo", S_IFIFO},
      {TNodeKind::kSocket, "socket", S_IFSOCK},
      {TNodeKind::kFolder, "folder", S_IFDIR},
  };
  for (const auto& c : cases) {
    TempFolder temp;
    const std::string node = temp.File(c.name);
    if (!MakeNode(c.kind, node)) {
      // Making a device node takes a capability that even root may lack in a container.
      EXPECT_EQ(c.kind, TNodeKind::kDevice) << "could not make the " << c.name;
      continue;
    }
    std::filesystem::create_symlink(c.name, temp.File("link"));
    for (const std::string& name : {node, temp.File("link")}) {
      EXPECT_EQ(ReplaceBlocker(name), TSafeWriteFailure::kNotAFile) << name;
      TSafeWriteFailure failure = TSafeWriteFailure::kNone;
      EXPECT_FALSE(WriteFileAtomically(name, "settings", &failure)) << name;
      EXPECT_EQ(failure, TSafeWriteFailure::kNotAFile) << name;
      EXPECT_EQ(std::string(SafeWriteFailureText(failure)), "File in use");
      TSafeFileBatch batch;
      EXPECT_FALSE(batch.Add(name, "brush", &failure)) << name;
      EXPECT_EQ(failure, TSafeWriteFailure::kNotAFile) << name;
      EXPECT_FALSE(WriteFilesAtomically({{name, "page"}}, &failure)) << name;
      EXPECT_EQ(failure, TSafeWriteFailure::kNotAFile) << name;
      try {
        TSafeFileStream stream(name);
        ADD_FAILURE() << "a stream opened for " << name;
      } catch (const ESafeFileError& error) {
        EXPECT_EQ(error.Failure, TSafeWriteFailure::kNotAFile) << name;
      }
    }
    EXPECT_EQ(TypeOf(node), c.type) << c.name;
    EXPECT_EQ(EntriesIn(temp.Path()), 2u) << c.name;
  }

  // A link chain that loops ends nowhere: the link itself is not replaced either.
  TempFolder temp;
  std::filesystem::create_symlink("b", temp.File("a"));
  std::filesystem::create_symlink("a", temp.File("b"));
  TSafeWriteFailure failure = TSafeWriteFailure::kNone;
  EXPECT_FALSE(WriteFileAtomically(temp.File("a"), "x", &failure));
  EXPECT_EQ(failure, TSafeWriteFailure::kNotAFile);
  EXPECT_TRUE(std::filesystem::is_symlink(temp.File("a")));
  EXPECT_EQ(EntriesIn(temp.Path()), 2u);
}

// How a child save goes on after it has run before.
enum class TChildEnd {
  kRuns,      // it waits, then runs after
  kKilled,    // it dies by SIGKILL
  kOrphaned,  // its process ends and a process it forked goes on, so that the id in the
              // names it made reads as gone, as a writer in another process namespace does
};

// A child process that runs before, tells that it did, and waits until Release to run after
// and end with _exit; or goes on as end says. What before left behind is then left as a
// killed save, a still running one or one whose process cannot be seen leaves it.
class TChildSave {
 public:
  TChildSave(const std::function<void()>& before, const std::function<bool()>& after, TChildEnd end) : end_(end) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, link_) != 0) return;
    pid_ = ::fork();
    // Each end stays open only on its own side, so that a child's death ends the wait.
    ::close(link_[pid_ == 0 ? 0 : 1]);
    if (pid_ != 0) return;
    before();
    if (end == TChildEnd::kKilled) ::raise(SIGKILL);
    // The forked process keeps the open files of this one, and with them their locks.
    if (end == TChildEnd::kOrphaned && ::fork() != 0) ::_exit(0);
    char byte = 1;
    if (::send(link_[1], &byte, 1, MSG_NOSIGNAL) != 1 || ::recv(link_[1], &byte, 1, 0) != 1) ::_exit(2);
    const bool succeeded = after();
    // An orphan is no child of the test: it tells its result.
    byte = succeeded ? 1 : 0;
    if (end == TChildEnd::kOrphaned) ::send(link_[1], &byte, 1, MSG_NOSIGNAL);
    ::_exit(succeeded ? 0 : 1);
  }
  ~TChildSave() { Release(); }
  TChildSave(const TChildSave&) = delete;
  TChildSave& operator=(const TChildSave&) = delete;

  // Waits until the child has run before; false when it died instead. The process of an
  // orphaned save is gone once this returns.
  bool WaitReady() {
    char byte = 0;
    const bool ready = pid_ > 0 && ::recv(link_[0], &byte, 1, 0) == 1;
    if (ready && end_ == TChildEnd::kOrphaned) ::waitpid(pid_, nullptr, 0);
    return ready;
  }
  // Lets the child run after and waits for its end; true when after returned true.
  bool Release() {
    if (pid_ <= 0) return false;
    char byte = 1;
    const bool released = ::send(link_[0], &byte, 1, MSG_NOSIGNAL) == 1;
    bool succeeded = false;
    if (end_ == TChildEnd::kOrphaned) {
      succeeded = ::recv(link_[0], &byte, 1, 0) == 1 && byte == 1;
    } else {
      int status = 0;
      succeeded = ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    pid_ = 0;
    ::close(link_[0]);
    return released && succeeded;
  }

 private:
  TChildEnd end_;
  pid_t pid_ = -1;
  int link_[2] = {-1, -1};
};

// A save of file started and never ended: the stream is never destroyed.
TSafeFileStream* StartSave(const std::string& file, const std::string& bytes) {
  auto* stream = new TSafeFileStream(file);
  stream->WriteString(bytes);
  return stream;
}

std::vector<std::string> TempFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Dates the temporary files in folder an hour back, so that only their locks and writers
// keep them: a file changed in the last few seconds is taken as live.
void AgeTempFiles(const std::string& folder) {
  for (const std::string& name : TempFilesIn(folder))
    std::filesystem::last_write_time(folder + "/" + name,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

// A save killed part way through, an hour ago: its temporary file stays, holding some of the
// bytes.
void KillSave(const std::string& file) {
  TChildSave killed([&file] { StartSave(file, std::string(100000, 'k'))->Size(); }, [] { return true; },
                    TChildEnd::kKilled);
  EXPECT_FALSE(killed.WaitReady());
  EXPECT_FALSE(killed.Release());
  AgeTempFiles(std::filesystem::path(file).parent_path().string());
}

// Saves that were killed left their temporary files; the next save of the same name removes
// them, but not those of other names, nor files of a form no writer marks its names with.
TEST(SafeFileStream, NextSaveRemovesWhatKilledSavesLeft) {
  TempFolder temp;
  const std::string file = temp.File("big.bmp");
  WriteWholeFile(file, "old");
  // Each killed save also removed what the one before it left.
  for (int i = 0; i < 3; ++i) KillSave(file);
  ASSERT_EQ(TempFilesIn(temp.Path()).size(), 1u);
  KillSave(temp.File("other.bmp"));
  WriteWholeFile(temp.File(".big.bmp.abcdefgh.tmp"), "not marked");
  // This process's id with another start time: the writer was a process that had the id before.
  WriteWholeFile(temp.File(".big.bmp." + std::to_string(::getpid()) + "-1-abcdefgh.tmp"), "reused id");
  AgeTempFiles(temp.Path());
  ASSERT_EQ(TempFilesIn(temp.Path()).size(), 4u);

  ASSERT_TRUE(WriteFileAtomically(file, "new"));
  EXPECT_EQ(ReadWholeFile(file), "new");
  const std::vector<std::string> left = TempFilesIn(temp.Path());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0], ".big.bmp.abcdefgh.tmp");
  EXPECT_EQ(left[1].rfind(".other.bmp.", 0), 0u) << left[1];
}

// This process's start time as the system reports it: the 22nd field of its stat line.
std::string OwnStartTime() {
  const std::string line = ReadWholeFile("/proc/self/stat");
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) fields >> field;
  return field;
}

// The temporary files of saves still under way are kept: one another process is writing,
// one whose writer holds it locked though its process cannot be seen (as from another
// process namespace), one of this process that waits for its batch's commit, and one that
// this process's id and start time mark.
TEST(SafeFileStream, NextSaveKeepsTheTemporaryFilesOfSavesUnderWay) {
  TempFolder temp;
  const std::string file = temp.File("big.bmp");
  WriteWholeFile(file, "old");

  TSafeFileStream* childStream = nullptr;
  TChildSave running([&] { childStream = StartSave(file, "the other process's"); },
                     [&] { return childStream->Commit(); }, TChildEnd::kRuns);
  ASSERT_TRUE(running.WaitReady());
  ASSERT_EQ(TempFilesIn(temp.Path()).size(), 1u);

  KillSave(file);
  std::vector<std::string> names = TempFilesIn(temp.Path());
  ASSERT_EQ(names.size(), 2u);
  std::vector<int> lockedFds;
  for (const std::string& name : names) {
    const int fd = ::open(temp.File(name).c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // The running child's file is locked already; the killed one's now is.
    if (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0)
      lockedFds.push_back(fd);
    else if (fd >= 0)
      ::close(fd);
  }
  ASSERT_EQ(lockedFds.size(), 1u);

  TSafeFileBatch batch;
  ASSERT_TRUE(batch.Add(file, "the batch's"));
  const std::string marked =
      temp.File(".big.bmp." + std::to_string(::getpid()) + "-" + OwnStartTime() + "-abcdefgh.tmp");
  WriteWholeFile(marked, "this process's");
  ASSERT_EQ(TempFilesIn(temp.Path()).size(), 4u);

  ASSERT_TRUE(WriteFileAtomically(file, "this save's"));
  EXPECT_EQ(ReadWholeFile(file), "this save's");
  EXPECT_EQ(TempFilesIn(temp.Path()).size(), 4u);
  std::filesystem::remove(marked);

  ASSERT_TRUE(batch.Commit());
  EXPECT_EQ(ReadWholeFile(file), "the batch's");
  ASSERT_TRUE(running.Release());
  EXPECT_EQ(ReadWholeFile(file), "the other process's");
  EXPECT_EQ(TempFilesIn(temp.Path()).size(), 1u);

  // Once its lock is let go, the killed save's file goes with the next save.
  for (const int fd : lockedFds) ::close(fd);
  ASSERT_TRUE(WriteFileAtomically(file, "last"));
  EXPECT_TRUE(TempFilesIn(temp.Path()).empty());
}

// A save in another process whose process id reads as gone (as across process namespaces)
// keeps its temporary file through a save of the same name in each window of its run, and
// commits: (a) created and not locked yet, the writer's first steps done by hand, guarded
// by its freshness; (b) locked while it is written; (c) finished, its lock kept while it
// waits for its batch's commit. The files of (b) and (c) are dated back, so that only their
// locks keep them.
TEST(SafeFileStream, NextSaveKeepsTheFilesOfAWriterItCannotSee) {
  struct TCase {
    const char* name;
    std::function<void(const std::string& file)> start;
    std::function<bool(const std::string& file)> end;
    bool aged;
  };
  std::string created;
  TSafeFileStream* stream = nullptr;
  TSafeFileBatch* batch = nullptr;
  const TCase cases[] = {
      {"just created",
       [&](const std::string& file) {
         created = std::filesystem::path(file).parent_path().string() + "/.big.bmp." + std::to_string(::getpid()) +
                   "-" + OwnStartTime() + "-abcdefgh.tmp";
         ::close(::open(created.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
       },
       [&](const std::string& file) {
         const int fd = ::open(created.c_str(), O_RDWR | O_CLOEXEC);
         struct flock lock {};
         lock.l_type = F_WRLCK;
         lock.l_whence = SEEK_SET;
         const bool locked = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
         const bool written = locked && ::write(fd, "just created", 12) == 12;
         if (fd >= 0) ::close(fd);
         return written && std::rename(created.c_str(), file.c_str()) == 0;
       },
       false},
      {"being written", [&](const std::string& file) { stream = StartSave(file, "being written"); },
       [&](const std::string&) { return stream->Commit(); }, true},
      {"waiting for its batch",
       [&](const std::string& file) {
         batch = new TSafeFileBatch;
         batch->Add(file, "waiting for its batch");
       },
       [&](const std::string&) { return batch->Commit(); }, true},
  };
  for (const TCase& c : cases) {
    TempFolder temp;
    const std::string file = temp.File("big.bmp");
    WriteWholeFile(file, "old");
    TChildSave writer([&] { c.start(file); }, [&] { return c.end(file); }, TChildEnd::kOrphaned);
    ASSERT_TRUE(writer.WaitReady()) << c.name;
    const std::vector<std::string> names = TempFilesIn(temp.Path());
    ASSERT_EQ(names.size(), 1u) << c.name;
    if (c.aged) AgeTempFiles(temp.Path());

    ASSERT_TRUE(WriteFileAtomically(file, "this save's")) << c.name;
    EXPECT_EQ(TempFilesIn(temp.Path()), names) << c.name;
    EXPECT_TRUE(writer.Release()) << c.name;
    EXPECT_EQ(ReadWholeFile(file), c.name);
    EXPECT_TRUE(TempFilesIn(temp.Path()).empty()) << c.name;
  }
}

}  // namespace
