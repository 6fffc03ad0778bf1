// The settings file codec: values come back byte for byte, lookups ignore case, the lines a
// file holds besides are kept, and damaged or oversized files read as empty.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Oracle.h"
#include "platform/IniFile.h"

namespace {

TEST(IniFile, ValuesComeBackByteForByte) {
  // Each value holds something a looser parser would alter: quotes to strip, a semicolon or # that
  // could start a comment, outer blanks to trim, brackets that look like a header. For a=b=c the
  // line is Key5=a=b=c, so only the first equals sign may split it.
  const std::vector<std::string> values = {"a,b,c",
                                           "\"quoted\"",
                                           "'single'",
                                           "x;y ; z",
                                           "  lead and trail  ",
                                           "a=b=c",
                                           "",
                                           "[not a section]",
                                           "# not a comment",
                                           "Grüße \xe2\x9c\x93",
                                           "\\path\\with\\backslashes"};
  TempFolder folder;
  const std::string name = folder.File("settings.ini");
  {
    TIniFile file(name);
    for (size_t i = 0; i < values.size(); ++i) file.WriteString("Settings", "Key" + std::to_string(i), values[i]);
    ASSERT_TRUE(file.UpdateFile());
  }
  // A second object reads the file, so the values come from disk and not from the writer's memory.
  const TIniFile reread(name);
  for (size_t i = 0; i < values.size(); ++i) {
    // The default tells an absent key from an empty value: Key6 must give "" and not "missing".
    EXPECT_EQ(reread.ReadString("Settings", "Key" + std::to_string(i), "missing"), values[i]) << i;
  }
  // The round trip would also pass if writing added quotes and reading removed them; the raw text
  // shows that neither happens.
  EXPECT_NE(ReadWholeFile(name).find("Key0=a,b,c\n"), std::string::npos);
  // Only the settings file is left in the folder: the atomic write cleans up after itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(IniFile, AByteOrderMarkInFrontDoesNotHideTheFirstSection) {
  // Unless the three mark bytes are skipped, the first line does not begin with a bracket and Text
  // belongs to no section. The carriage return must not end up in the value either.
  const TIniFile file = TIniFile::FromText("\xEF\xBB\xBF[Settings]\r\nText=kept\r\n");
  EXPECT_EQ(file.ReadString("Settings", "Text", "-"), "kept");
}

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase) {
  const TIniFile file = TIniFile::FromText(
      "stray=before any section\r\n"
      "[ Settings ]\r\n"
      "; Text=commented out\r\n"
      "  Text  = first \r\n"
      "TEXT=second\r\n"
      "=no key\r\n"
      "no equals sign\r\n"
      "[Other]\n"
      "INIVer=2");
  // Blanks around the key and the section name are dropped, those in the value stay, and the first
  // of two equal keys wins.
  EXPECT_EQ(file.ReadString("settings", "text", "-"), " first ");
  EXPECT_EQ(file.ReadString("OTHER", "iniver", "-"), "2");
  // A key above the first header belongs to no section.
  EXPECT_EQ(file.ReadString("Settings", "stray", "-"), "-");
  EXPECT_EQ(file.ReadString("Missing", "Text", "-"), "-");
  const TIniValues values = file.ReadSectionValues("Settings");
  // Of the five lines below the header only two count as entries.
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0], (std::pair<std::string, std::string>{"Text", " first "}));
  EXPECT_EQ(ValueOf(values, "tExT"), " first ");
  // ValueOf has no default, so an absent key gives an empty string.
  EXPECT_EQ(ValueOf(values, "absent"), "");
}

TEST(IniFile, WritingKeepsTheOtherLinesAndTheirOrder) {
  TIniFile file = TIniFile::FromText(
      "; kept comment\n"
      "[Settings]\n"
      "Text=old\n"
      "Mine=user's own\n"
      "\n"
      "[Other]\n"
      "INIVer=1\n");
  // The match ignores case and the file's own spelling stays: the line becomes Text=new.
  file.WriteString("SETTINGS", "text", "new");
  // A new key goes below the section's last entry, ahead of the blank line that parts it from
  // [Other].
  file.WriteString("Settings", "OnTop", "1");
  file.WriteString("Other", "INIVer", "2");
  // A new section goes to the end, after a blank line.
  file.WriteString("Web", "SplashLink", "https://example.org/");
  EXPECT_EQ(file.Text(),
            "; kept comment\n"
            "[Settings]\n"
            "Text=new\n"
            "Mine=user's own\n"
            "OnTop=1\n"
            "\n"
            "[Other]\n"
            "INIVer=2\n"
            "\n"
            "[Web]\n"
            "SplashLink=https://example.org/\n");
}

TEST(IniFile, ALineBreakInAValueCannotSplitTheFile) {
  TIniFile file = TIniFile::FromText("");
  file.WriteString("Settings", "Text", "one\r\n[Other]\nINIVer=9");
  const TIniFile reread = TIniFile::FromText(file.Text());
  // CR and LF each become one space, hence two blanks after "one" and one before INIVer.
  EXPECT_EQ(reread.ReadString("Settings", "Text", "-"), "one  [Other] INIVer=9");
  EXPECT_EQ(reread.ReadString("Other", "INIVer", "-"), "-");
}

TEST(IniFile, DamagedMissingOrOversizedFilesReadAsEmpty) {
  TempFolder folder;
  const std::string binary = folder.File("binary.ini");
  // The length is passed because a plain C string would end at the leading zero byte.
  WriteWholeFile(binary, std::string("\0\xff[Settings\0]\n=\n\xfe", 13));
  EXPECT_EQ(TIniFile(binary).ReadString("Settings", "Text", "-"), "-");

  const std::string huge = folder.File("huge.ini");
  // The entry stands in front, so reading just the first kMaxFileSize bytes would find "big" and
  // fail the test.
  const std::string hugeText = "[Settings]\nText=big\n" + std::string(TIniFile::kMaxFileSize, ';');
  WriteWholeFile(huge, hugeText);
  TIniFile oversized(huge);
  EXPECT_EQ(oversized.ReadString("Settings", "Text", "-"), "-");
  // A file that is there but was not read is never replaced: its lines would be lost.
  EXPECT_FALSE(oversized.Read());
  oversized.WriteString("Settings", "Text", "x");
  EXPECT_FALSE(oversized.UpdateFile());
  EXPECT_EQ(ReadWholeFile(huge), hugeText);

  TIniFile absent(folder.File("absent.ini"));
  EXPECT_EQ(absent.ReadString("Settings", "Text", "-"), "-");
  // A file that does not exist counts as read, which lets UpdateFile create it.
  EXPECT_TRUE(absent.Read());
  absent.WriteString("Settings", "Text", "x");
  EXPECT_TRUE(absent.UpdateFile());
  TIniFile unwritable(folder.File("no/such/folder/x.ini"));
  unwritable.WriteString("Settings", "Text", "x");
  EXPECT_FALSE(unwritable.UpdateFile());
}

}  // namespace
