// The data folder and the file helpers: where the program keeps its own files, whole-file
// reading and writing with error texts, snippets, copies, path-text helpers, the DOS file
// time and the purge of stale temporary files.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

// The product name used in the data folder's file names.
inline constexpr char kProductName[] = "Glintscribe";

// Sub-paths of the data folder, as handed to DataPath (backslashes are mapped to "/" there).
inline constexpr char kSettingsFolder[] = "System\\Critical\\Settings\\";
inline constexpr char kSnippetFolder[] = "System\\Critical\\Snippet\\";
inline constexpr char kTempFolder[] = "System\\Critical\\Temp\\";
inline constexpr char kLanguageFolder[] = "System\\Critical\\Language";
inline constexpr char kHelpFolder[] = "System\\Help\\";
inline constexpr char kClipboardFolder[] = "System\\Clipboard\\";
inline constexpr char kPicturesFolder[] = "Files\\Pictures\\";
inline constexpr char kTextBrushFolder[] = "Files\\TextBrushs\\";
inline constexpr char kToolsFolder[] = "Pictorwares\\";

// File names inside those folders.
inline constexpr char kPrinterBitmapName[] = "plattenmaster.bmp";   // in kTempFolder
inline constexpr char kTestMidiName[] = "Test-Midi.mid";            // in kTempFolder
inline constexpr char kLanguageFileName[] = "language.ll2";         // in kLanguageFolder
inline constexpr char kPrinterProgramName[] = "Plattenmaster.EXE";  // in kToolsFolder
inline constexpr char kTempFilePattern[] = "ZMP";                   // extension of stale files in kTempFolder

// The special folder that holds the maker's folder (the base of the data folder).
inline constexpr int kProgramsFolder = 2;

// Paths and folders. Every folder path handed out ends in "/".
// The data folder + sub-path, created when missing; "" when no base folder can be found.
std::string DataPath(const std::string& subPath);
// base + "Corvandelworkshop/" + sub-path; created when create is set.
std::string MakerFolderPath(const std::string& subPath, bool create);
// The special folder + sub-path; false (path "") unless it is longer than 1 character.
bool SpecialFolderPath(int folder, const std::string& subPath, bool create, std::string& path);
// The special folder with a trailing "/": for kProgramsFolder $XDG_DATA_HOME, else
// $HOME/.local/share, else the user database's home + /.local/share. False for any other.
bool GetSpecialFolder(int folder, std::string& path);
// The path with a "/" appended when its last character is not "/".
std::string IncludeSlash(const std::string& path);
// A sub-path with the backslashes of the folder table turned into "/".
std::string NativeSubPath(const std::string& subPath);
// DataPath(kClipboardFolder) + "clipboard-object-" + extension + "." + extension.
std::string ClipboardObjectFile(const std::string& extension);
bool FolderExists(const std::string& path);
// Creates the folder and its missing parents; failures are not reported.
void ForceFolders(const std::string& path);

// Whole files, carried as byte strings. The error text names the step that failed.
// Replaces the file atomically by exactly the bytes; a failure leaves the old file as it was.
bool WriteStringToFile(const std::string& fileName, const std::string& bytes, std::string& errorText);
// The whole file; an empty file gives true and "".
bool ReadFileToString(const std::string& fileName, std::string& bytes, std::string& errorText);
// Up to count bytes from the 0-based position (count below 1: the rest of the file); the
// position moves past the bytes read. A read to the end of the file must get every byte.
bool ReadFileRange(const std::string& fileName, std::string& bytes, std::string& errorText, int64_t& fileSize,
                   int64_t& position, int64_t count);
// DataPath(kSnippetFolder) + "Glintscribe-" + name + ".snippet"; "" when missing or unreadable.
void LoadSnippet(const std::string& name, std::string& value);
void SaveSnippet(const std::string& name, const std::string& value);
// Copies source to target (then deletes source when move is set); never overwrites a target.
void CopyFileData(const std::string& source, const std::string& target, bool move);

// File names and tests. Paths split at "/" only.
// Last-write time in local time as a DOS stamp (date high, time low); -1 for a missing file,
// a folder, or a time outside the DOS range (before 1980 or after 2107).
int32_t FileDosTime(const std::string& fileName);
// True for an existing regular file (asked of the file system, whatever its time stamp).
bool FileFound(const std::string& fileName);
// The path up to and including its last "/"; "" without one.
std::string ExtractFolder(const std::string& path);
// The part after the last "/"; the whole path without one.
std::string ExtractName(const std::string& path);
// The extension without the dot, by the platform's one rule (FileExtensionOf): "" when none,
// a "?" query part dropped, upper-cased (ASCII letters only) when upper is set.
std::string GetFileExtension(const std::string& fileName, bool upper);
// Scans from the end for split; a stop character met first (zero: none) ends it with false.
bool SplitAtLast(const std::string& text, char split, char stop1, char stop2, std::string& before, std::string& after);

// Deleting, stripping an extension and copying.
class TPaths : public TObject {
 public:
  // True when the file no longer exists afterwards, also when it never existed.
  bool DeleteFile(const std::string& fileName) const;
  // The text before the last "." of the last path component; unchanged when it has none.
  std::string StripExtension(const std::string& fileName) const;
  // Copies source over target (created with its folder when missing); true when copied.
  bool CopyFile(const std::string& source, const std::string& target) const;
};

// The purge of stale temporary files.
class TZFile : public TObject {
 public:
  // Deletes up to four "*.ZMP" files of DataPath(kTempFolder) older or newer than now by
  // 499.392 seconds or more.
  void PurgeTempFiles() const;
};

// The one TPaths and the one TZFile.
TPaths* Paths();
TZFile* ZFile();
