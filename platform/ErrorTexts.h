// The program's fixed error and status texts. Every operation that fails names its failed step
// with one of these; they are English here and translated only when shown, so each must match
// its entry in the language file letter for letter.
#pragma once

namespace ErrorText {
inline constexpr const char* OutOfMemory = "Out of memory";
inline constexpr const char* FileNotFound = "File not found";
inline constexpr const char* FileInUse = "File in use";
inline constexpr const char* OutOfDiskSpace = "Out of disk space";
inline constexpr const char* UnknownFormat = "Unknown format";
inline constexpr const char* DataCorrupt = "Data corrupt";
inline constexpr const char* IndexOutOfRange = "Index out of range";
inline constexpr const char* TaskFailed = "Task failed";
inline constexpr const char* TaskCancelled = "Task cancelled";
inline constexpr const char* Unexpected = "Unexpected error";
inline constexpr const char* Empty = "Empty";
inline constexpr const char* CapacityReached = "Capacity reached";
inline constexpr const char* PathNotFound = "Path not found";
inline constexpr const char* UnsupportedEncoding = "Unsupported encoding";
inline constexpr const char* BadFilename = "Bad filename";
inline constexpr const char* TaskSuccessful = "Task successful";
}  // namespace ErrorText
