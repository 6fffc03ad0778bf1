// Tool for translators and tests: makes a language file from a table of two columns, one pair
// a line: the English text, a TAB, the translation (LF or CR LF line ends; empty lines are
// skipped). The English text is stored as the program looks it up: without its "&" and
// without trailing blanks, commas and full stops.
//
//   makelanguage TABLE.txt OUTPUT.ll2 [--name LANGUAGE]
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "support/Blocks.h"
#include "support/General.h"
#include "support/Language.h"
#include "support/LanguageKeys.h"
#include "support/Paths.h"

namespace {

constexpr char kMagic[] = "LLF2.0";
constexpr size_t kFileKeyLength = 32;
constexpr int kHeaderTexts = 4;

struct TPair {
  std::string source;
  std::string translation;
};

// A fresh key of printable characters for one file.
std::string FileKey() {
  std::random_device entropy;
  std::uniform_int_distribution<int> printable('!', '~');
  std::string key(kFileKeyLength, ' ');
  for (char& ch : key) ch = static_cast<char>(printable(entropy));
  return key;
}

// Stores text so that the reader's unscrambling with key in readMode gives it back.
void AppendScrambled(std::string& file, const std::string& text, const std::string& key, int readMode) {
  std::string stored;
  ScrambleBytes(text, key, readMode == kAddKey ? kSubtractKey : kAddKey, stored);
  AppendBlock(file, stored);
}

bool ReadTable(const std::string& table, std::vector<TPair>& pairs, std::string& problem) {
  int position = 1, number = 0;
  std::string line;
  while (ReadLine(position, table, line)) {
    ++number;
    if (line.empty()) continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) return problem = "line " + std::to_string(number) + ": no TAB", false;
    TPair pair{LookupForm(line.substr(0, tab)), line.substr(tab + 1)};
    if (pair.source.empty() || pair.translation.empty())
      return problem = "line " + std::to_string(number) + ": an empty text", false;
    pairs.push_back(std::move(pair));
  }
  if (pairs.empty()) return problem = "the table holds no pair", false;
  if (pairs.size() > TLiteLanguage::kMaxEntries)
    return problem = "more than " + std::to_string(TLiteLanguage::kMaxEntries) + " pairs", false;
  return true;
}

std::string LanguageFile(const std::vector<TPair>& pairs, const std::string& name) {
  const std::string key1 = FileKey(), key2 = FileKey();
  std::string file(kMagic, sizeof(kMagic));
  AppendScrambled(file, key1, kLanguageKeyA, kAddKey);
  AppendScrambled(file, key2, kLanguageKeyB, kAddKey);
  std::string count;
  IntToBytes(static_cast<int32_t>(pairs.size()), count);
  AppendScrambled(file, count, key1, kAddKey);
  AppendScrambled(file, name, key1, kAddKey);
  for (int i = 0; i < kHeaderTexts; ++i) AppendScrambled(file, "", key1, kAddKey);
  for (const TPair& pair : pairs) {
    AppendScrambled(file, pair.source, key1, kSubtractKey);
    AppendScrambled(file, pair.translation, key2, kSubtractKey);
  }
  return file;
}

int Usage() {
  std::cerr << "usage: makelanguage TABLE.txt OUTPUT.ll2 [--name LANGUAGE]\n";
  return 2;
}

int Fail(const std::string& problem) {
  std::cerr << "makelanguage: " << problem << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--name")) return Usage();
  const std::string name = argc == 5 ? argv[4] : "Translation";
  std::string table, errorText, problem;
  if (!ReadFileToString(argv[1], table, errorText)) return Fail(std::string(argv[1]) + ": " + errorText);
  std::vector<TPair> pairs;
  if (!ReadTable(table, pairs, problem)) return Fail(std::string(argv[1]) + ", " + problem);
  if (!WriteStringToFile(argv[2], LanguageFile(pairs, name), errorText))
    return Fail(std::string(argv[2]) + ": " + errorText);
  return 0;
}
