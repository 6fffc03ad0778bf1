// The data folder below the user's data home, and the whole-file, copy, name and purge helpers.
#include "support/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/ErrorTexts.h"
#include "platform/FileExtension.h"
#include "platform/SafeFile.h"
#include "platform/Stream.h"
#include "support/General.h"

namespace fs = std::filesystem;

namespace {

// Finds and creates the program's folders, and reads, writes, copies, dates and deletes files in
// them. A folder request runs from DataPath through MakerFolderPath, SpecialFolderPath and
// GetSpecialFolder to DataHome, and an empty string travels back when no base is found. Reading
// goes through ReadFileRange and whole-file writing through WriteStringToFile; both set an error
// text that has meaning only after a false result. FileFound is the common test for existence and
// accepts regular files only.
constexpr char kMakerFolder[] = "Corvandelworkshop\\";
constexpr int64_t kFileBuffer = 32768;
// The age from which a temporary file counts as stale: 0.00578 of a day.
constexpr double kStaleSeconds = 0.00578 * 24 * 60 * 60;
constexpr int kMaxPurgedPerRun = 4;

// A relative value counts as unset, so the data folder cannot depend on the current working
// directory.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string UserDatabaseHome() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return "";
  // The entry's strings lie in the local buffer, so the home path is copied before the buffer goes
  // away.
  const std::string home = found->pw_dir;
  return !home.empty() && home[0] == '/' ? home : std::string();
}

// The base of the data folder, without a trailing "/"; "" when none can be found.
std::string DataHome() {
  // The first usable source wins. With XDG_DATA_HOME unset and HOME as "/home/u" the base is
  // "/home/u/.local/share".
  std::string base = AbsoluteEnv("XDG_DATA_HOME");
  if (base.empty()) {
    std::string home = AbsoluteEnv("HOME");
    if (home.empty()) home = UserDatabaseHome();
    if (home.empty()) return "";
    base = IncludeSlash(home) + ".local/share";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

bool StatRegular(const std::string& fileName, struct stat& info) {
  return !fileName.empty() && ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file's last-write time in local time, truncated to the DOS stamp's 2 seconds.
bool LocalWriteTime(const struct stat& info, std::tm& local) {
  const time_t written = info.st_mtime;
  if (!localtime_r(&written, &local)) return false;
  // Clearing the lowest bit rounds down to an even second: 37 becomes 36.
  local.tm_sec &= ~1;
  return true;
}

// Seconds on a linear scale of local wall-clock time, so that two local times can be compared.
double LocalSeconds(std::tm local) { return static_cast<double>(timegm(&local)); }

bool EqualIgnoringCase(const std::string& a, const std::string& b) { return UpperCaseAscii(a) == UpperCaseAscii(b); }

// Whether the name ends in "." + kTempFilePattern, in any case (a web address's "?" query, which
// GetFileExtension drops, is part of a file's name here).
bool HasTempFileExtension(const std::string& name) {
  std::string before, extension;
  // Zero for both stop characters lets the scan run over the whole name; "a.b.zmp" yields "zmp",
  // which matches once upper-cased.
  return SplitAtLast(name, '.', 0, 0, before, extension) && UpperCaseAscii(extension) == kTempFilePattern;
}

// Copies the open source file into the stream in pieces of the file buffer.
bool CopyStream(TStream& source, TSafeFileStream& target) {
  std::vector<char> buffer(kFileBuffer);
  for (;;) {
    const int64_t n = source.Read(buffer.data(), kFileBuffer);
    if (n <= 0) return true;
    // A short write ends the copy with false, which keeps CopyFile from reaching Commit.
    if (target.Write(buffer.data(), n) != n) return false;
  }
}

}  // namespace

// An empty path becomes "/", not "". The callers' tests for more than one character rule out such
// a bare root.
std::string IncludeSlash(const std::string& path) { return !path.empty() && path.back() == '/' ? path : path + "/"; }

std::string NativeSubPath(const std::string& subPath) { return ReplaceChar(subPath, '\\', '/'); }

bool GetSpecialFolder(int folder, std::string& path) {
  path.clear();
  if (folder != kProgramsFolder) return false;
  const std::string base = DataHome();
  if (base.empty()) return false;
  path = IncludeSlash(base);
  return path.size() > 1;
}

// Builds the path in a local string and hands it over only at the end, so path is empty after
// every false result. A true result does not prove that the folder exists, since ForceFolders
// reports no failure.
bool SpecialFolderPath(int folder, const std::string& subPath, bool create, std::string& path) {
  path.clear();
  std::string result;
  if (!GetSpecialFolder(folder, result)) return false;
  if (!subPath.empty()) result += IncludeSlash(NativeSubPath(subPath));
  if (create && !FolderExists(result)) ForceFolders(result);
  if (result.size() <= 1) return false;
  path = result;
  return true;
}

std::string MakerFolderPath(const std::string& subPath, bool create) {
  std::string path;
  // The result can be ignored because path is left empty on failure.
  SpecialFolderPath(kProgramsFolder, kMakerFolder + subPath, create, path);
  return path;
}

std::string DataPath(const std::string& subPath) { return MakerFolderPath(subPath, true); }

std::string ClipboardObjectFile(const std::string& extension) {
  return DataPath(kClipboardFolder) + "clipboard-object-" + extension + "." + extension;
}

bool FolderExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void ForceFolders(const std::string& path) {
  if (path.empty() || FolderExists(path)) return;
  std::error_code ignored;
  // The error_code form keeps a file system failure from being thrown.
  fs::create_directories(path, ignored);
}

bool WriteStringToFile(const std::string& fileName, const std::string& bytes, std::string& errorText) {
  // Set before the write and replaced only when it reports a failure, so this text also remains
  // after success.
  errorText = ErrorText::OutOfMemory;
  TSafeWriteFailure failure = TSafeWriteFailure::kCreate;
  if (WriteFileAtomically(fileName, bytes, &failure)) return true;
  errorText = SafeWriteFailureText(failure);
  return false;
}

// Sets errorText ahead of each stage, so that an early return or an exception leaves the text of
// the stage that stopped. The caller's position is 0-based and is raised to 0 when negative. A
// position at or past the end is a success with no bytes, which is also how an empty file is read.
bool ReadFileRange(const std::string& fileName, std::string& bytes, std::string& errorText, int64_t& fileSize,
                   int64_t& position, int64_t count) {
  fileSize = 0;
  bytes.clear();
  errorText = ErrorText::FileNotFound;
  if (!FileFound(fileName)) return false;
  // Stands for failures in opening, sizing and seeking. TLiteLanguage::Load tries again on this
  // text and on no other.
  errorText = ErrorText::FileInUse;
  try {
    TFileStream stream(fileName, TFileStream::fmOpenRead);
    fileSize = stream.Size();
    position = std::max<int64_t>(position, 0);
    if (position >= fileSize) return true;
    if (!stream.Seek(position)) return false;
    const int64_t rest = fileSize - position;
    // With 100 bytes in the file and position 90, a count of 20 is cut to the 10 that remain,
    // while a count of 5 stays 5.
    const int64_t wanted = count < 1 ? rest : std::min(count, rest);
    errorText = ErrorText::OutOfMemory;
    bytes.resize(static_cast<size_t>(wanted));
    int64_t copied = 0;
    while (copied < wanted) {
      // A read may deliver less than asked, so the loop goes on from copied, with at most 32768
      // bytes a time.
      const int64_t n = stream.Read(bytes.data() + copied, std::min(kFileBuffer, wanted - copied));
      if (n <= 0) break;
      copied += n;
    }
    position += copied;
    // A request that reaches the end of the file needs all its bytes; one that stops earlier
    // succeeds with at least one. Bytes from a failed read are dropped.
    const bool ok = wanted == rest ? copied == wanted : copied > 0;
    bytes.resize(ok ? static_cast<size_t>(copied) : 0);
    return ok;
  } catch (const std::exception&) {
    bytes.clear();
    return false;
  }
}

bool ReadFileToString(const std::string& fileName, std::string& bytes, std::string& errorText) {
  int64_t fileSize = 0, position = 0;
  return ReadFileRange(fileName, bytes, errorText, fileSize, position, -1);
}

namespace {
std::string SnippetFile(const std::string& name) {
  return DataPath(kSnippetFolder) + kProductName + "-" + name + ".snippet";
}
}  // namespace

void LoadSnippet(const std::string& name, std::string& value) {
  std::string errorText;
  if (!ReadFileToString(SnippetFile(name), value, errorText)) value.clear();
}

void SaveSnippet(const std::string& name, const std::string& value) {
  std::string errorText;
  WriteStringToFile(SnippetFile(name), value, errorText);
}

// Carries the whole file in memory and does nothing when the target exists, unlike
// TPaths::CopyFile, which works in pieces and has no such test. Names that differ only in ASCII
// case count as the same file.
void CopyFileData(const std::string& source, const std::string& target, bool move) {
  if (source.empty() || target.empty() || EqualIgnoringCase(source, target)) return;
  if (!FileFound(source) || FileFound(target)) return;
  std::string bytes, errorText;
  if (!ReadFileToString(source, bytes, errorText)) return;
  // The source is deleted only after the target has been written, so a failed move keeps the
  // source.
  if (WriteStringToFile(target, bytes, errorText) && move) Paths()->DeleteFile(source);
}

// Callers should compare with -1 and not test for a negative number: from 2044 on the year offset
// reaches 64, which sets the top bit, so valid stamps are negative too.
int32_t FileDosTime(const std::string& fileName) {
  struct stat info {};
  std::tm local{};
  if (!StatRegular(fileName, info) || !LocalWriteTime(info, local)) return -1;
  const int year = local.tm_year + 1900;
  if (year < 1980 || year > 2107) return -1;
  // The date holds 7 bits of year, 4 of month and 5 of day; the time holds 5 bits of hour, 6 of
  // minute and 5 of half seconds. For 15 March 2024, 14:30:36 the halves are 22639 and 29650.
  const uint32_t date = (static_cast<uint32_t>(year - 1980) << 9) | (static_cast<uint32_t>(local.tm_mon + 1) << 5) |
                        static_cast<uint32_t>(local.tm_mday);
  const uint32_t time = (static_cast<uint32_t>(local.tm_hour) << 11) | (static_cast<uint32_t>(local.tm_min) << 5) |
                        static_cast<uint32_t>(local.tm_sec / 2);
  return static_cast<int32_t>((date << 16) | time);
}

bool FileFound(const std::string& fileName) {
  struct stat info {};
  return StatRegular(fileName, info);
}

std::string ExtractFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SplitAtLast(const std::string& text, char split, char stop1, char stop2, std::string& before, std::string& after) {
  before.clear();
  after.clear();
  for (size_t i = text.size(); i-- > 0;) {
    const char c = text[i];
    // Stops are tested before split, so a character given as both ends the scan. Splitting "a.b/c"
    // at "." with stop "/" gives false, as the slash comes first from the end.
    if ((stop1 != 0 && c == stop1) || (stop2 != 0 && c == stop2)) return false;
    if (c == split) {
      before = text.substr(0, i);
      after = text.substr(i + 1);
      return true;
    }
  }
  return false;
}

std::string GetFileExtension(const std::string& fileName, bool upper) { return FileExtensionOf(fileName, upper); }

bool TPaths::DeleteFile(const std::string& fileName) const {
  if (!FileFound(fileName)) return true;
  ::unlink(fileName.c_str());
  // Success is judged by looking again, not by the result of unlink. A folder is not a regular
  // file, so it gives true and stays in place.
  return !FileFound(fileName);
}

std::string TPaths::StripExtension(const std::string& fileName) const {
  const TGeneral* general = General();
  return general ? general->StripExtension(fileName) : fileName;
}

bool TPaths::CopyFile(const std::string& source, const std::string& target) const {
  struct stat info {};
  if (!StatRegular(source, info)) return false;
  const std::string folder = ExtractFolder(target);
  if (!folder.empty() && !FolderExists(folder)) ForceFolders(folder);
  try {
    TFileStream input(source, TFileStream::fmOpenRead);
    TSafeFileStream output(target);
    // The target takes over the source's mode, read before the copy began.
    output.SetPermissions(static_cast<unsigned>(info.st_mode));
    // Commit is reached only when CopyStream has written every piece it read.
    return CopyStream(input, output) && output.Commit();
  } catch (const std::exception&) {
    return false;
  }
}

void TZFile::PurgeTempFiles() const {
  const std::string folder = DataPath(kTempFolder);
  if (!FolderExists(folder)) return;
  std::tm nowLocal{};
  const time_t now = std::time(nullptr);
  if (!localtime_r(&now, &nowLocal)) return;
  const double nowSeconds = LocalSeconds(nowLocal);
  std::vector<std::string> names;
  std::error_code error;
  // Names are collected first and files deleted later, so the folder does not change under the
  // iterator. An error ends the listing, and the names found so far are still handled.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (HasTempFileExtension(name)) names.push_back(name);
  }
  // Directory order is unspecified; sorting makes the choice of files depend on their names.
  std::sort(names.begin(), names.end());
  int deleted = 0;
  for (const std::string& name : names) {
    struct stat info {};
    std::tm written{};
    if (!StatRegular(folder + name, info) || !LocalWriteTime(info, written)) continue;
    // The absolute difference also catches files dated in the future. Both times are whole
    // seconds, so a difference of 499 keeps the file and 500 makes it stale.
    if (std::abs(nowSeconds - LocalSeconds(written)) < kStaleSeconds) continue;
    Paths()->DeleteFile(folder + name);
    // Ends the run after the fourth stale file; further ones wait for a later call.
    if (++deleted == kMaxPurgedPerRun) return;
  }
}

TPaths* Paths() {
  // The object is created on the first call and lives until the program ends; callers get a
  // pointer they must not delete.
  static TPaths paths;
  return &paths;
}

TZFile* ZFile() {
  static TZFile zfile;
  return &zfile;
}
