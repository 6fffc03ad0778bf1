// The settings keys: the order they are written in, what start-up takes from a file of each
// version, and the web addresses with their defaults.
#include <gtest/gtest.h>

#include <functional>

#include "shell/SystemSettings.h"

namespace {

// Checks the settings keys through ini text held in memory, so no file on disk is involved.
// Writing is compared with the exact text, including keys still at 0, and the text is then parsed
// again to show that the values survive. Reading depends on the version stored in the file, which
// decides whether keys beyond Text and FreeFlowing are applied. The web addresses are read and
// written by functions of their own and have no such version test here.
TEST(SystemSettings, WritesTheKeysInTheirOrderThenTheVersion) {
  TIniFile file = TIniFile::FromText("");
  TSystemSettings settings;
  settings.Text = "Hello, \"World\"; again";
  settings.FreeFlowing = true;
  // Stored as one decimal number with red lowest: 1 + 2 * 256 + 3 * 65536 = 197121.
  settings.BackgroundColor = RGB(1, 2, 3);
  settings.NewWidth = 640;
  settings.NewHeight = 480;
  settings.ResizeCenter = true;
  WriteSystemSettings(file, settings);
  EXPECT_EQ(file.Text(),
            "[Settings]\n"
            "Text=Hello, \"World\"; again\n"
            "FreeFlowing=1\n"
            "BackgroundColor=197121\n"
            "OnTop=0\n"
            "newW=640\n"
            "newH=480\n"
            "rsFIT=0\n"
            "rsCENTER=1\n"
            "\n"
            "[Other]\n"
            "INIVer=2\n");
  const TStoredSettings stored = ReadStoredSettings(TIniFile::FromText(file.Text()));
  EXPECT_EQ(stored.Text, settings.Text);
  EXPECT_EQ(stored.BackgroundColor, RGB(1, 2, 3));
  EXPECT_EQ(stored.NewWidth, 640);
  EXPECT_EQ(stored.ResizeCenter, true);
}

TEST(SystemSettings, StartUpTakesWhatTheFileVersionHolds) {
  struct Case {
    const char* name;
    const char* file;
    bool version2;  // the keys of a version 2 file are all applied, missing ones as 0
    // Applies what a case expects beyond the starting values; left empty when nothing more
    // changes.
    std::function<void(TStoredSettings&)> expect;
  };
  // Numbers are rounded but not clamped when read: 12.6 gives 13, and 99999 passes through. Blanks
  // after the equals sign belong to the value, which is why "rsCENTER= 1" is not true and why Text
  // keeps its leading space.
  const Case cases[] = {
      {"no version: only Text and FreeFlowing",
       "[Settings]\nText=hi\nFreeFlowing=1\nOnTop=1\nnewW=640\nBackgroundColor=255\n", false,
       [](TStoredSettings& s) {
         // OnTop, newW and BackgroundColor are in this file too, but without a version they must
         // not be taken.
         s.Text = "hi";
         s.FreeFlowing = true;
       }},
      {"version 2 without a background colour gives black", "[Other]\nINIVer=2\n", true, {}},
      {"newW=0 and newH=-5 leave the sizes", "[Other]\nINIVer=2\n[Settings]\nnewW=0\nnewH=-5\n", true, {}},
      {"newW=99999 is handed on for the setter to clamp", "[Other]\nINIVer=2\n[Settings]\nnewW=99999\nnewH=12.6\n",
       true,
       [](TStoredSettings& s) {
         s.NewWidth = 99999;
         s.NewHeight = 13;
       }},
      {"only 1 is true", "[Other]\nINIVer=2\n[Settings]\nFreeFlowing=true\nOnTop=yes\nrsFIT=1\nrsCENTER= 1\n", true,
       [](TStoredSettings& s) { s.ResizeFit = true; }},
      {"a later version applies everything", "[Other]\nINIVer=3\n[Settings]\nBackgroundColor=16777215\nOnTop=1\n", true,
       [](TStoredSettings& s) {
         s.BackgroundColor = clWhite;
         s.OnTop = true;
       }},
      {"an unreadable version is 0", "[Other]\nINIVer=two\n[Settings]\nOnTop=1\n", false, {}},
      {"a value keeps commas, quotes and semicolons", "[Settings]\nText= \"a, b\"; c ;\n", false,
       [](TStoredSettings& s) { s.Text = " \"a, b\"; c ;"; }},
  };
  for (const Case& c : cases) {
    TStoredSettings expected;
    // From version 2 on, a missing colour or switch reads as 0 or false. The two sizes are left
    // out here because a missing, zero or negative size keeps the value TStoredSettings starts
    // with.
    if (c.version2) {
      expected.BackgroundColor = 0;
      expected.ResizeFit = expected.ResizeCenter = expected.OnTop = false;
    }
    // Calling an empty std::function throws, so the cases that pass {} must be skipped; the others
    // come after the version 2 values in order to override them.
    if (c.expect) c.expect(expected);
    const TStoredSettings got = ReadStoredSettings(TIniFile::FromText(c.file));
    EXPECT_EQ(got.Text, expected.Text) << c.name;
    EXPECT_EQ(got.FreeFlowing, expected.FreeFlowing) << c.name;
    EXPECT_EQ(got.BackgroundColor, expected.BackgroundColor) << c.name;
    EXPECT_EQ(got.NewWidth, expected.NewWidth) << c.name;
    EXPECT_EQ(got.NewHeight, expected.NewHeight) << c.name;
    EXPECT_EQ(got.ResizeFit, expected.ResizeFit) << c.name;
    EXPECT_EQ(got.ResizeCenter, expected.ResizeCenter) << c.name;
    EXPECT_EQ(got.OnTop, expected.OnTop) << c.name;
  }
}

TEST(SystemSettings, WebAddressesKeepTheirDefaultsUnlessTheFileSetsThem) {
  const TWebSettings defaults = ReadWebSettings(TIniFile::FromText(""));
  EXPECT_EQ(defaults.Addresses.FreeSoftwareSite, TWebAddresses{}.FreeSoftwareSite);
  EXPECT_EQ(defaults.Addresses.SearchEngineSite, TWebAddresses{}.SearchEngineSite);
  EXPECT_EQ(defaults.SplashLink, TWebAddresses{}.FreeSoftwareSite);

  // A key that is present but empty counts as set and beats the default, unlike a missing key. The
  // second value shows that only the first equals sign ends the key and that a semicolon does not
  // start a comment.
  TIniFile file = TIniFile::FromText("[Web]\nSearchEngineSite=\nMakerSite=https://maker.example/?a=1;b=2\n");
  const TWebSettings read = ReadWebSettings(file);
  EXPECT_EQ(read.Addresses.SearchEngineSite, "");
  EXPECT_EQ(read.Addresses.MakerSite, "https://maker.example/?a=1;b=2");
  EXPECT_EQ(read.Addresses.FreeSoftwareSite, TWebAddresses{}.FreeSoftwareSite);

  // The empty address must be written out as a key of its own; if it were left out, the next read
  // would bring the default back.
  WriteWebSettings(file, read);
  const TWebSettings again = ReadWebSettings(TIniFile::FromText(file.Text()));
  EXPECT_EQ(again.Addresses.MakerSite, read.Addresses.MakerSite);
  EXPECT_EQ(again.Addresses.SearchEngineSite, "");
  EXPECT_EQ(again.SplashLink, read.SplashLink);
}

}  // namespace
