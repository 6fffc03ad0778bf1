// The translation of the interface: the one table of (English source, translation) pairs and
// the line-by-line lookup that carries trailing punctuation and the "&" accelerator over.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"

class TLiteLanguage : public TObject {
 public:
  static constexpr int kMaxEntries = 5000;
  // The largest language file read: room for all its pairs at 1 KiB a pair (an interface
  // line and its translation, each with its count), and for the keys and header texts. A
  // larger file is refused unread.
  static constexpr int64_t kMaxFileBytes = int64_t{kMaxEntries} * 1024 + 65536;
  // Reads a whole file as ReadFileToString does: bytes, or false with an error text.
  using TFileReader = std::function<bool(const std::string& fileName, std::string& bytes, std::string& errorText)>;

  // Sets the built-in keys, resets to English and, when load is true, reads the language file.
  explicit TLiteLanguage(bool load);

  // Language name "English", the first two header texts empty, no entries.
  void Reset();
  // Entry index of the source text, compared after upper-casing a-z only; -1 when absent.
  int IndexOf(const std::string& text) const;
  // True when the line was replaced by its translation.
  bool TranslateLine(std::string& line) const;
  // Finds the first character of line equal to marker's first character in either case (a-z);
  // marker becomes the character after it; mode 1 replaces that character by text, mode 0
  // inserts text before it. Nothing happens when line or marker is empty or there is no match.
  static void MoveAccelerator(std::string& line, std::string& marker, const std::string& text, int mode);
  // The translation of a text of one or more lines; lines are joined by CR LF.
  void TranslateText(const std::string& text, std::string& result) const;
  // Adds a pair, or replaces the translation of an entry with the same source text (case of
  // a-z aside). The entry's index; -1 when either text is empty or the table is full.
  int AddTranslation(const std::string& source, const std::string& translation);

  // The language file: DataPath(kLanguageFolder) + "language.ll2"; "" without a data folder.
  static std::string FileName();
  // Fills the table from the language file. No file: English and true. A file that another
  // program holds ("File in use") is tried 10 times, 20 ms apart; any other failure ends
  // the loading at once. A refused file leaves the table empty.
  bool Load();
  // Reads the named file and parses it; false when it is missing, unreadable or refused (a
  // file over kMaxFileBytes is refused as "Unknown format" without being read).
  bool LoadFromFile(const std::string& fileName);
  // Fills the table from the bytes of a whole language file; on any failure after the magic
  // the table is left empty (English). The last error text names the reason.
  bool ParseLanguageData(const std::string& data);
  // The reader of the language file (ReadFileToString unless a test sets another).
  void SetFileReader(TFileReader reader) { fileReader_ = std::move(reader); }

  int Count() const { return count_; }
  const std::string& LanguageName() const { return languageName_; }
  const std::string& LastError() const { return lastError_; }

 private:
  struct TEntry {
    std::string source;
    std::string translation;
    std::string upperSource;
  };

  // Reads the blocks of the file's bytes from the 1-based position after the magic into the
  // table; false at the first fault.
  bool ParseBlocks(const std::string& data, int32_t position);

  std::string languageName_;
  std::string headerText1_;
  std::string headerText2_;
  std::vector<TEntry> entries_;
  int32_t count_ = 0;
  std::string fileKey1_;
  std::string fileKey2_;
  std::string builtInKeyA_;
  std::string builtInKeyB_;
  std::string headerText3_;
  std::string headerText4_;
  std::string lastError_;
  TFileReader fileReader_;
};

// Scrambling modes of the language file's bytes.
inline constexpr int kAddKey = 0;
inline constexpr int kSubtractKey = 1;

// result byte j = data byte j plus (mode 0) or minus (mode 1) key byte (j mod key length),
// modulo 256. An empty key leaves the data unchanged.
void ScrambleBytes(const std::string& data, const std::string& key, int mode, std::string& result);

// A line as the table stores its source text: without its trailing blanks, commas and full
// stops and without its first "&".
std::string LookupForm(std::string line);

// The one TLiteLanguage, created (and its language file read) on first use; nullptr when it
// cannot be created.
TLiteLanguage* Language();

// Text translated line by line through Language(); never fails.
std::string Translate(const std::string& text);
