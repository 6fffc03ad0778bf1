// Runs the independent tools that judge our output (netpbm, giflib, icoutils, libjpeg's
// cjpeg and djpeg, ImageMagick, python3) with an argument list, never through a shell.
#pragma once

#include <string>
#include <vector>

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs program with args, feeding input on standard input. exitCode -1 when it could not start.
ToolResult RunTool(const std::vector<std::string>& command, const std::string& input = "");

// A fresh empty folder below the system's temporary folder, removed when the object ends.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
