// TIniFile: a settings file of sections and key=value lines. Keys and section names compare
// without regard to case (ASCII letters); a value is everything after the first "=" of its
// line, kept byte for byte, so commas, quotes and semicolons come back as they were written.
// Lines the file holds besides (comments, other keys) are kept when it is written again,
// and the file is replaced atomically.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using TIniValues = std::vector<std::pair<std::string, std::string>>;

class TIniFile {
 public:
  // A settings file larger than this is taken as damaged and read as empty.
  static constexpr int64_t kMaxFileSize = 1 << 20;

  // Reads the file when it exists and is readable; otherwise starts empty.
  explicit TIniFile(std::string fileName);
  // The file was read, or there was none. A file that is there but could not be read (too
  // large, unreadable, not a file) is never replaced by UpdateFile, so its lines survive.
  bool Read() const { return read_; }

  // The settings text itself, for a file read elsewhere.
  static TIniFile FromText(const std::string& text);

  // The value of the first line of the key in the section; fallback when there is none.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
  // Sets the value of the key's first line, or adds the key at the end of its section (and
  // the section at the end of the file). A value is one line: CR and LF in it become blanks.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  // The key=value lines of the section in file order, keys without their surrounding blanks.
  TIniValues ReadSectionValues(const std::string& section) const;

  // The whole file as it would be written: lines ended by LF.
  std::string Text() const;
  // Replaces the file with Text() atomically; false when it could not be written or was
  // not read. A file that already holds Text() is left alone: each replace waits for the
  // disk, which takes seconds while other programs write much.
  bool UpdateFile() const;

 private:
  struct TLine {
    std::string text;
    std::string section;  // the section the line belongs to ("" before the first header)
    std::string key;      // "" for anything but a key=value line
    std::string value;
  };
  TIniFile() = default;
  void Parse(const std::string& text);
  const TLine* FindLine(const std::string& section, const std::string& key) const;

  std::string fileName_;
  std::vector<TLine> lines_;
  bool read_ = true;
  bool existed_ = false;
  // The file's bytes as read.
  std::string readText_;
};

// The value of the first entry named key (any case of ASCII letters); "" when there is none.
std::string ValueOf(const TIniValues& values, const std::string& key);
