// The language file: files made with the language tool fill the table (read once, at the
// first translation), refused files leave the interface in English, a file held by another
// program is tried ten times, and the tool refuses tables the program could not read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "common/Oracle.h"
#include "support/Blocks.h"
#include "support/Language.h"
#include "support/LanguageKeys.h"
#include "support/Paths.h"

namespace {

// Makes language files with the real tool and loads them through TLiteLanguage, whole or damaged.
// A damaged file comes from a good one: Blocks splits it after the magic, the test changes or
// drops a block, and Joined puts it together again, so that it differs in one point only. Most
// tests load into a TLiteLanguage of their own, but the first goes through Translate and the
// program's shared table, which is read once, so it needs a process that has not translated
// anything yet. Tests that write to TLiteLanguage::FileName() remove the file again, because the
// path is common to them all.
ToolResult MakeLanguage(const TempFolder& temp, const std::string& table, const std::string& output) {
  WriteWholeFile(temp.File("table.txt"), table);
  return RunTool({GLINTSCRIBE_MAKELANGUAGE, temp.File("table.txt"), output, "--name", "Deutsch"});
}

// A language file made by the tool from the table.
std::string Made(const std::string& table) {
  TempFolder temp;
  const ToolResult run = MakeLanguage(temp, table, temp.File("language.ll2"));
  // EXPECT rather than ASSERT, since ASSERT can only be used in functions that return nothing.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return ReadWholeFile(temp.File("language.ll2"));
}

// The explicit length keeps the zero byte; built from the literal alone, the string would end
// after six characters.
const std::string kMagicAndZero("LLF2.0\0", 7);

// The blocks of a language file after its magic, and back.
std::vector<std::string> Blocks(const std::string& file) {
  const std::string rest = file.substr(kMagicAndZero.size());
  std::vector<std::string> blocks;
  // Positions count from 1, and ReadBlock moves this one past each block it reads. The loop ends
  // at the end of the data or at the first block that cannot be read.
  int32_t position = 1;
  std::string block;
  while (position <= static_cast<int32_t>(rest.size()) && ReadBlock(position, rest, block)) blocks.push_back(block);
  return blocks;
}

std::string Joined(const std::vector<std::string>& blocks) {
  std::string file = kMagicAndZero;
  for (const std::string& block : blocks) AppendBlock(file, block);
  return file;
}

// The file with its entry count replaced.
std::string WithCount(const std::string& file, int32_t count) {
  std::vector<std::string> blocks = Blocks(file);
  std::string key1, bytes, stored;
  // The first block holds the file's own key, scrambled; adding kLanguageKeyA recovers it. The new
  // count is then scrambled by subtracting that key and replaces the third block, so a reader
  // meets a well-formed file whose count alone is wrong.
  ScrambleBytes(blocks[0], kLanguageKeyA, kAddKey, key1);
  IntToBytes(count, bytes);
  ScrambleBytes(bytes, key1, kSubtractKey, stored);
  blocks[2] = stored;
  return Joined(blocks);
}

// Mixes CR LF and LF, has a blank line, and gives "Save As" twice in different case. The literal
// is split after \x96 because the f that follows would otherwise be read as part of the hex
// escape.
const char kTable[] =
    "Save As\tSpeichern unter\r\n"
    "File not found\tDatei nicht gefunden\n"
    "\n"
    "&Open...\t\xC3\x96"
    "ffnen\n"
    "save as\tSichern als\n";

TEST(LanguageFile, TheFirstTranslationReadsTheFileFromTheDataFolder) {
  // The file has to be in place before the first Translate call, which is what reads it.
  WriteWholeFile(TLiteLanguage::FileName(), Made(kTable));
  // The lookup passes over case, the ampersand and the closing dots, so "Save &As..." finds "save
  // as", and the result carries the ampersand and dots again.
  EXPECT_EQ(Translate("Save &As..."), "Sichern &als...");
  EXPECT_EQ(Language()->LanguageName(), "Deutsch");
  std::filesystem::remove(TLiteLanguage::FileName());
  EXPECT_EQ(Translate("FILE NOT FOUND."), "Datei nicht gefunden.") << "read once per run";
}

TEST(LanguageFile, AToolMadeFileFillsTheTable) {
  TLiteLanguage language(false);
  ASSERT_TRUE(language.ParseLanguageData(Made(kTable))) << language.LastError();
  EXPECT_EQ(language.Count(), 3) << "the later of two pairs that differ in case wins";
  std::string result;
  // Each line is looked up by itself, and the results are joined with CR LF although the input had
  // a bare LF.
  language.TranslateText("&Open...\nSave As", result);
  EXPECT_EQ(result,
            "\xC3\x96"
            "ffnen...\r\nSichern als");
}

TEST(LanguageFile, ScramblingAddsOrSubtractsTheRepeatingKey) {
  std::string result;
  // Sums wrap within a byte and the key starts over when it runs out: FF + 02 gives 01, 01 + 03
  // gives 04, and 10 + 02 uses the first key byte again to give 12.
  ScrambleBytes(std::string("\xFF\x01\x10", 3), std::string("\x02\x03", 2), kAddKey, result);
  EXPECT_EQ(result, std::string("\x01\x04\x12", 3));
  // Source and result are the same string here, so scrambling has to work in place.
  ScrambleBytes(result, std::string("\x02\x03", 2), kSubtractKey, result);
  EXPECT_EQ(result, std::string("\xFF\x01\x10", 3));
}

TEST(LanguageFile, RefusedFilesLeaveTheInterfaceInEnglish) {
  const std::string good = Made("One\tEins\nTwo\tZwei\nThree\tDrei\n");
  std::vector<std::string> blocks = Blocks(good);
  ASSERT_EQ(blocks.size(), 14u);
  // A pair takes two blocks, so leaving out the last two drops the third pair while the count
  // still says three.
  std::vector<std::string> twoOfThree(blocks.begin(), blocks.end() - 2);
  std::vector<std::string> emptyKey = blocks;
  emptyKey[1].clear();
  std::string lateZero = good;
  // Replaces the zero that ends the magic with 14 letters, so that the first 20 bytes hold no zero
  // at all.
  lateZero.replace(6, 1, std::string(14, 'x'));
  struct Case {
    const char* what;
    std::string file;
    bool tableKept;  // refused at the magic, before the table was touched
  };
  const Case cases[] = {
      {"magic differs in a byte", "LLF2.1" + good.substr(6), true},
      {"magic differs in case", "llf2.0" + good.substr(6), true},
      {"first zero after byte 20", lateZero, true},
      {"no zero byte", "LLF2.0", true},
      {"three announced, two held", Joined(twoOfThree), false},
      {"count 5,001", WithCount(good, 5001), false},
      {"count 0", WithCount(good, 0), false},
      {"empty key block", Joined(emptyKey), false},
      {"last block cut short", good.substr(0, good.size() - 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TLiteLanguage language(false);
    // This entry tells the two kinds of refusal apart: it survives when the magic is wrong, and is
    // gone when the fault is found later, after the table was emptied.
    language.AddTranslation("Before", "Vorher");
    EXPECT_FALSE(language.ParseLanguageData(c.file));
    EXPECT_EQ(language.Count(), c.tableKept ? 1 : 0);
    EXPECT_EQ(language.LanguageName(), "English");
  }
}

TEST(LanguageFile, FiveThousandPairsLoad) {
  std::string table;
  for (int i = 0; i < TLiteLanguage::kMaxEntries; ++i)
    table += "Text " + std::to_string(i) + "\tT" + std::to_string(i) + "\n";
  TLiteLanguage language(false);
  ASSERT_TRUE(language.ParseLanguageData(Made(table))) << language.LastError();
  EXPECT_EQ(language.Count(), TLiteLanguage::kMaxEntries);
  std::string result;
  // The last key of a full table, which shows that the limit itself is still allowed.
  language.TranslateText("Text 4999", result);
  EXPECT_EQ(result, "T4999");
}

// A file at the size limit is read (its bytes after the pairs are never looked at); one byte
// more and it is refused without being read, so a huge file costs no memory at start-up.
TEST(LanguageFile, AFileOverTheSizeLimitIsRefusedUnread) {
  const std::string fileName = TLiteLanguage::FileName();
  for (const int64_t size : {TLiteLanguage::kMaxFileBytes, TLiteLanguage::kMaxFileBytes + 1}) {
    SCOPED_TRACE(size);
    WriteWholeFile(fileName, Made(kTable));
    // Growing the file adds zero bytes after the pairs, so its content stays loadable and only its
    // size decides.
    std::filesystem::resize_file(fileName, static_cast<uintmax_t>(size));
    const bool withinLimit = size <= TLiteLanguage::kMaxFileBytes;
    TLiteLanguage language(false);
    int reads = 0;
    // Counts the calls and then reads as usual, so a count of 0 shows that the size was checked
    // before any reading.
    language.SetFileReader([&](const std::string& name, std::string& bytes, std::string& errorText) {
      ++reads;
      return ReadFileToString(name, bytes, errorText);
    });
    EXPECT_EQ(language.Load(), withinLimit);
    EXPECT_EQ(reads, withinLimit ? 1 : 0);
    EXPECT_EQ(language.Count(), withinLimit ? 3 : 0);
    EXPECT_EQ(language.LanguageName(), withinLimit ? "Deutsch" : "English");
    if (!withinLimit) {
      EXPECT_EQ(language.LastError(), "Unknown format");
    }
  }
  std::filesystem::remove(fileName);
}

TEST(LanguageFile, AFileHeldByAnotherProgramIsTriedTenTimes) {
  const std::string fileName = TLiteLanguage::FileName();
  WriteWholeFile(fileName, Made(kTable));
  struct Case {
    int failures;
    const char* error;
    bool loads;
    int attempts;
  };
  // Nine failures leave the tenth and last try to succeed, and ten use up every try. Only "File in
  // use" is worth another try: a different error ends the load after one.
  for (const Case& c :
       {Case{9, "File in use", true, 10}, Case{10, "File in use", false, 10}, Case{1, "Out of memory", false, 1}}) {
    SCOPED_TRACE(c.failures);
    TLiteLanguage language(false);
    int attempts = 0;
    language.SetFileReader([&](const std::string& name, std::string& bytes, std::string& errorText) {
      if (++attempts > c.failures) return ReadFileToString(name, bytes, errorText);
      errorText = c.error;
      return false;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(language.Load(), c.loads);
    EXPECT_EQ(attempts, c.attempts);
    EXPECT_EQ(language.Count(), c.loads ? 3 : 0);
    if (c.attempts == 10) {
      // Ten tries have nine waits between them, so at least 180 ms must pass. There is no upper
      // bound, as a busy machine may take longer.
      EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9 * 20));
    }
  }
  std::filesystem::remove(fileName);
  TLiteLanguage english(false);
  // With the file gone, loading still succeeds and the table stays empty: having no language file
  // is not an error.
  EXPECT_TRUE(english.Load());
  EXPECT_EQ(english.Count(), 0);
}

TEST(LanguageFile, TheToolRefusesTablesTheProgramCouldNotRead) {
  TempFolder temp;
  std::string tooMany;
  // Running up to and including kMaxEntries makes one pair more than the program accepts.
  for (int i = 0; i <= TLiteLanguage::kMaxEntries; ++i) tooMany += "T" + std::to_string(i) + "\tx\n";
  // In turn: a line without a tab, an empty translation, a text with nothing left once its
  // ampersand is ignored, a table without pairs, and one pair too many.
  for (const std::string& table :
       {std::string("no tab here\n"), std::string("Text\t\n"), std::string("&\tx\n"), std::string("\n\n"), tooMany}) {
    const ToolResult run = MakeLanguage(temp, table, temp.File("out.ll2"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.err.empty());
    // A refusal must leave no output file behind that the program might later pick up.
    EXPECT_FALSE(std::filesystem::exists(temp.File("out.ll2")));
  }
}

}  // namespace
