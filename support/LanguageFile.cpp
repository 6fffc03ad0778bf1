// Reading the language file into the translation table: the magic "LLF2.0" and a zero byte,
// then length-prefixed blocks scrambled with a repeating key: the file's two keys (under the
// built-in keys), the entry count, the language name, four header texts, and the pairs.
#include <exception>
#include <filesystem>
#include <string>

#include "platform/ErrorTexts.h"
#include "platform/Tick.h"
#include "support/Blocks.h"
#include "support/Language.h"
#include "support/Paths.h"

namespace {

// Fills the translation table from the language file. Load finds the file and repeats LoadFromFile
// while the file is in use; LoadFromFile checks presence and size, fetches the bytes and passes
// them to ParseLanguageData, which tests the magic and lets ParseBlocks walk the blocks. The steps
// share lastError_, which decides whether Load tries again, and the two file keys, which must be
// unscrambled before the blocks that depend on them.
constexpr char kMagic[] = "LLF2.0";
constexpr size_t kMagicSearch = 20;
constexpr int kLoadAttempts = 10;
constexpr uint32_t kRetryMilliseconds = 20;

// Reads the next block and unscrambles it with key.
bool ReadScrambled(int32_t& position, const std::string& blocks, const std::string& key, int mode, std::string& text) {
  std::string block;
  if (!ReadBlock(position, blocks, block)) return false;
  ScrambleBytes(block, key, mode, text);
  return true;
}

}  // namespace

// Works on single bytes modulo 256, so the two modes undo each other under the same key: 250 plus
// key byte 10 is 260, kept as 4, and 4 minus 10 gives 250 again. Each call starts at the key's
// first byte. An empty key gives a plain copy.
void ScrambleBytes(const std::string& data, const std::string& key, int mode, std::string& result) {
  result = data;
  if (key.empty()) return;
  for (size_t j = 0; j < result.size(); ++j) {
    const auto keyByte = static_cast<unsigned char>(key[j % key.size()]);
    const auto byte = static_cast<unsigned char>(result[j]);
    result[j] = static_cast<char>(mode == kAddKey ? byte + keyByte : byte - keyByte);
  }
}

std::string TLiteLanguage::FileName() {
  const std::string folder = DataPath(kLanguageFolder);
  // Without a data folder the name stays empty, so Load does not look for the bare file name in
  // the working directory.
  return folder.empty() ? std::string() : folder + kLanguageFileName;
}

bool TLiteLanguage::Load() {
  const std::string fileName = FileName();
  if (fileName.empty() || !FileFound(fileName)) {
    Reset();
    return true;
  }
  for (int attempt = 1; attempt <= kLoadAttempts; ++attempt) {
    if (LoadFromFile(fileName)) return true;
    if (lastError_ != ErrorText::FileInUse) return false;
    // Ten tries have nine pauses between them, about 180 ms in all; the last failure returns at
    // once.
    if (attempt < kLoadAttempts) Sleep(kRetryMilliseconds);
  }
  return false;
}

bool TLiteLanguage::LoadFromFile(const std::string& fileName) {
  lastError_ = ErrorText::FileNotFound;
  if (!FileFound(fileName)) return false;
  lastError_ = ErrorText::UnknownFormat;
  std::error_code failed;
  const auto size = std::filesystem::file_size(fileName, failed);
  if (!failed && size > static_cast<uintmax_t>(kMaxFileBytes)) {
    Reset();
    return false;
  }
  std::string bytes;
  const bool read =
      fileReader_ ? fileReader_(fileName, bytes, lastError_) : ReadFileToString(fileName, bytes, lastError_);
  return read && ParseLanguageData(bytes);
}

bool TLiteLanguage::ParseLanguageData(const std::string& data) {
  lastError_ = ErrorText::UnknownFormat;
  const size_t zero = data.find('\0');
  // Without a zero byte find gives npos, which the first test also refuses. Reset comes only
  // afterwards, so data with a wrong magic leaves the table as it was.
  if (zero >= kMagicSearch || data.compare(0, zero, kMagic) != 0) return false;
  Reset();
  try {
    // The magic puts the zero byte at index 6, so the first block begins at position 8, counted
    // from 1.
    if (ParseBlocks(data, static_cast<int32_t>(zero) + 2)) return true;
  } catch (const std::exception&) {
    lastError_ = ErrorText::OutOfMemory;
  }
  Reset();
  return false;
}

bool TLiteLanguage::ParseBlocks(const std::string& blocks, int32_t position) {
  // An empty file key is refused because ScrambleBytes would pass the later blocks through
  // unchanged.
  if (!ReadScrambled(position, blocks, builtInKeyA_, kAddKey, fileKey1_) || fileKey1_.empty()) return false;
  if (!ReadScrambled(position, blocks, builtInKeyB_, kAddKey, fileKey2_) || fileKey2_.empty()) return false;
  std::string countBytes;
  if (!ReadScrambled(position, blocks, fileKey1_, kAddKey, countBytes)) return false;
  const int32_t count = BytesToInt(countBytes);
  if (count < 1 || count > kMaxEntries) return false;
  for (std::string* text : {&languageName_, &headerText1_, &headerText2_, &headerText3_, &headerText4_})
    if (!ReadScrambled(position, blocks, fileKey1_, kAddKey, *text)) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string source, translation;
    if (!ReadScrambled(position, blocks, fileKey1_, kSubtractKey, source)) return false;
    if (!ReadScrambled(position, blocks, fileKey2_, kSubtractKey, translation)) return false;
    if (AddTranslation(source, translation) < 0) return false;
  }
  return true;
}
