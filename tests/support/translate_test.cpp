// Translation of interface texts: English without a language file, lookup in a filled table
// with trailing blanks, commas and full stops, the "&" accelerator, case folding of a-z only
// and texts of several lines, and the limits of the table.
#include <gtest/gtest.h>

#include <vector>

#include "support/Language.h"

namespace {

// Checks what interface texts turn into, with an empty table and with a filled one. Most tests
// pass rows of text and expected result to ExpectTranslations, which asks one given table; the
// tests of the program-wide table call Translate instead. The fixture fills a table of its own for
// each test, so a test may replace or clear entries freely. The program-wide table is shared, so
// the test that adds to it must reset it before it ends.
struct Case {
  const char* text;
  const char* expected;
};

void ExpectTranslations(const TLiteLanguage& language, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Starts with other text, so a call that leaves the result untouched fails, even where the
    // expected text is empty.
    std::string result = "stale";
    language.TranslateText(c.text, result);
    EXPECT_EQ(result, c.expected) << '"' << c.text << '"';
  }
}

// Even untranslated texts are reworked. The accelerator moves to the first same letter whatever
// its case, so "Save &As..." becomes "S&ave As...", and a lone "&" at the end goes. LF, CR and CR
// LF each count as one line break and come out as CR LF, while a break at the very end is dropped.
TEST(Translate, WithoutALanguageFileTheInterfaceStaysEnglish) {
  ASSERT_NE(Language(), nullptr);
  EXPECT_EQ(Language()->LanguageName(), "English");
  EXPECT_EQ(Language()->Count(), 0);
  const std::vector<Case> cases = {
      {"Open...", "Open..."},
      {"Save &As...", "S&ave As..."},
      {"Rotate &Right", "&Rotate Right"},
      {"Cle&ar", "Cle&ar"},
      {"", ""},
      {"...", "..."},
      {"A&&B", "A&B"},
      {"End&", "End"},
      {"&x", "&x"},
      {"First\nSecond\n", "First\r\nSecond"},
      {"a\r\rb", "a\r\n\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Translate(c.text), c.expected) << '"' << c.text << '"';
}

class FilledTable : public testing::Test {
 protected:
  // The order and number of entries matter: "Save As" comes first and so has index 0, and other
  // tests count on six entries in all. Adding returns the entry's index, so a negative result
  // means a refusal.
  FilledTable() : language_(false) {
    for (const auto& [source, translation] : std::vector<std::pair<const char*, const char*>>{
             {"Save As", "Speichern als"},
             {"Save", "Enregistrer"},
             {"File not found", "Datei nicht gefunden"},
             {"...", "\xE2\x80\xA6"},  // an ellipsis
             {"\xC3\x9C"
              "ber",
              "Zum \xC3\x9C"
              "ber"},  // Über
             {"\xC3\x9C"
              "ber uns",
              "\xC3\x84nderung \xC3\x9C"
              "ber"},  // Über uns, Änderung Über
         })
      EXPECT_GE(language_.AddTranslation(source, translation), 0) << source;
  }
  TLiteLanguage language_;
};

// The trailing characters are left out of the lookup and put back behind the translation. "..."
// consists of nothing else, yet it is found as an entry of its own. A leading blank or an
// exclamation mark is part of the text, so those two rows find no entry.
TEST_F(FilledTable, TrailingBlanksCommasAndFullStopsAreCarriedOver) {
  ExpectTranslations(language_, {
                                    {"File not found", "Datei nicht gefunden"},
                                    {"File not found.", "Datei nicht gefunden."},
                                    {"File not found, ", "Datei nicht gefunden, "},
                                    {"File not found ..", "Datei nicht gefunden .."},
                                    {"...", "\xE2\x80\xA6"},
                                    {" File not found", " File not found"},
                                    {"File not found!", "File not found!"},
                                });
}

// In "Enregistrer" the first s is the seventh letter, which gives "Enregi&strer"; it has no v, so
// "Sa&ve" loses its mark. Ü takes two bytes in UTF-8 and shares the first with Ä. Comparing a
// single byte would therefore put the mark before "Änderung" instead of "Über".
TEST_F(FilledTable, TheAcceleratorGoesBeforeTheFirstSameLetterOrIsDropped) {
  ExpectTranslations(language_, {
                                    {"Save &As...", "Speichern &als..."},
                                    {"S&ave As", "Speichern &als"},
                                    {"&Save", "Enregi&strer"},
                                    {"Sa&ve", "Enregistrer"},
                                    {"Sav&e", "&Enregistrer"},
                                    {"Save&", "Enregistrer"},
                                    {"&\xC3\x9C"
                                     "ber",
                                     "Zum &\xC3\x9C"
                                     "ber"},
                                    {"&\xC3\x9C"
                                     "ber uns",
                                     "\xC3\x84nderung &\xC3\x9C"
                                     "ber"},
                                });
}

// "ÜBER" is found because its Ü is the same as in the entry and only B, E and R need folding. Two
// blanks between words are not taken as one.
TEST_F(FilledTable, LookupFoldsTheCaseOfAsciiLettersOnly) {
  ExpectTranslations(language_, {
                                    {"FILE NOT FOUND", "Datei nicht gefunden"},
                                    {"file Not found.", "Datei nicht gefunden."},
                                    {"\xC3\x9C"
                                     "BER",
                                     "Zum \xC3\x9C"
                                     "ber"},
                                    {"\xC3\xBC"
                                     "ber",
                                     "\xC3\xBC"
                                     "ber"},  // ü is not Ü
                                    {"Save  As", "Save  As"},
                                });
  EXPECT_EQ(language_.IndexOf("save as"), 0);
  EXPECT_EQ(language_.IndexOf(""), -1);
  // The beginning of an entry is not a match.
  EXPECT_EQ(language_.IndexOf("Sav"), -1);
}

// Each line keeps its own ending and accelerator. An empty line between two others stays, and a
// line without an entry passes through while its neighbours are translated.
TEST_F(FilledTable, EveryLineIsTranslatedOnItsOwnAndJoinedByCrLf) {
  ExpectTranslations(language_, {
                                    {"File not found.\nSave &As...\n", "Datei nicht gefunden.\r\nSpeichern &als..."},
                                    {"Save\r\n\r\nSave", "Enregistrer\r\n\r\nEnregistrer"},
                                    {"Save\rUnknown", "Enregistrer\r\nUnknown"},
                                });
}

TEST(Translate, UsesTheProgramWideTable) {
  TLiteLanguage* language = Language();
  ASSERT_NE(language, nullptr);
  ASSERT_GE(language->AddTranslation("File not found", "Fichier introuvable"), 0);
  EXPECT_EQ(Translate("File &not found."), "Fichier i&ntrouvable.");
  // Takes the French entry out again; the test of the English interface expects this shared table
  // to be empty.
  language->Reset();
  EXPECT_EQ(Translate("File not found."), "File not found.");
}

// The entry is replaced in place: its index stays the same and the count stays at six.
TEST_F(FilledTable, AddingTheSameSourceInOtherCaseReplacesTheTranslation) {
  const int index = language_.IndexOf("Save");
  EXPECT_EQ(language_.AddTranslation("SAVE", "Sichern"), index);
  EXPECT_EQ(language_.Count(), 6);
  ExpectTranslations(language_, {{"Save", "Sichern"}});
}

TEST_F(FilledTable, ResetReturnsToEnglish) {
  language_.Reset();
  EXPECT_EQ(language_.Count(), 0);
  EXPECT_EQ(language_.LanguageName(), "English");
  // With the German entry gone, the accelerator lands in the English text again.
  ExpectTranslations(language_, {{"Save &As...", "S&ave As..."}});
}

// An empty source and an empty translation are both refused with -1, and neither leaves an entry
// behind.
TEST(TranslationTable, EmptyTextsAreRefused) {
  TLiteLanguage language(false);
  EXPECT_EQ(language.AddTranslation("", "x"), -1);
  EXPECT_EQ(language.LastError(), "Empty");
  EXPECT_EQ(language.AddTranslation("x", ""), -1);
  EXPECT_EQ(language.Count(), 0);
}

TEST(TranslationTable, HoldsFiveThousandEntriesAndNoMore) {
  TLiteLanguage language(false);
  // Each new source gets the next index. The assertion ends the test at the first wrong one rather
  // than reporting thousands.
  for (int i = 0; i < TLiteLanguage::kMaxEntries; ++i)
    ASSERT_EQ(language.AddTranslation("Text " + std::to_string(i), "T" + std::to_string(i)), i);
  EXPECT_EQ(language.AddTranslation("One more", "x"), -1);
  EXPECT_EQ(language.LastError(), "Capacity reached");
  EXPECT_EQ(language.AddTranslation("TEXT 4999", "last"), 4999) << "a known source is still replaced";
  // The refused text comes back as it was, and the first entry has survived the full table.
  ExpectTranslations(language, {{"text 4999.", "last."}, {"Text 0", "T0"}, {"One more", "One more"}});
}

}  // namespace
