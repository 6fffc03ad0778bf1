// The general helpers: number parsing and writing at their limits, text replacement, file
// name extensions, line reading, the "1"/"0" Booleans, colours, handlers and the growing buffer.
#include "support/General.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <vector>

#include "platform/SystemColors.h"

namespace {

// The order of the two tests matters only when low is above high: 5 in 10..1 is below 10 and gives
// 10, while 20 passes that test and is then cut to 1. std::clamp leaves such bounds undefined, so
// it cannot take the place of Clamp.
TEST(General, ClampTestsTheLowerBoundFirst) {
  struct Case {
    int value, low, high, expected;
  };
  const std::vector<Case> cases = {
      {5, 10, 1, 10},       {20, 10, 1, 1}, {-3, 0, 255, 0},    {300, 0, 255, 255},
      {7, 0, 255, 7},       {0, 0, 255, 0}, {255, 0, 255, 255}, {INT_MIN, INT_MIN, INT_MAX, INT_MIN},
      {INT_MAX, 0, 10, 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Clamp(c.value, c.low, c.high), c.expected) << c.value << " in " << c.low << ".." << c.high;
}

// Digits are read up to the first other character, so "12abc" is 12, but a leading blank already
// ends the reading and gives 0. A plus may be followed by a minus, so "+-5" is -5, while a doubled
// sign gives 0. A value that does not fit in an int becomes 0 and is not cut to the limit.
TEST(General, ParseIntReadsLeadingDigitsAndRefusesTheRest) {
  struct Case {
    const char* text;
    int expected;
  };
  const std::vector<Case> cases = {
      {"42", 42},         {"-25", -25},
      {"+7", 7},          {"12abc", 12},
      {"90 word", 90},    {" 5", 0},
      {"abc", 0},         {"-", 0},
      {"--5", 0},         {"++5", 0},
      {"+-5", -5},        {"", 0},
      {"+", 0},           {"2147483647", INT_MAX},
      {"2147483648", 0},  {"-2147483647", -2147483647},
      {"99999999999", 0}, {"007", 7},
      {"-0", 0},
  };
  // The quotes in the message make leading blanks and the empty text visible.
  for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.expected) << '"' << c.text << '"';
}

// Unlike ParseInt, the whole text has to be a number, apart from blanks around it: "12abc" is 0
// here and 12 there. Halves go to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. The
// range is checked after rounding: 2147483647.5 rounds to 2147483648 and gives 0, while
// -2147483648.5 rounds to INT_MIN and fits.
TEST(General, TextToIntRoundsHalvesToEvenAndRefusesWhatIsNoInteger) {
  struct Case {
    const char* text;
    int expected;
  };
  const std::vector<Case> cases = {
      {"12.5", 12},
      {"13.5", 14},
      {"-2.7", -3},
      {"2.5", 2},
      {"-2.5", -2},
      {"0.5", 0},
      {"0.51", 1},
      {"42", 42},
      {"+8", 8},
      {"1e3", 1000},
      {" 17 ", 17},
      {"", 0},
      {"a", 0},
      {"12,5", 0},
      {"12abc", 0},
      {"0x10", 0},
      {"+-1", 0},
      {"inf", 0},
      {"-infinity", 0},
      {"nan", 0},
      {"1e300", 0},
      {"2147483647.4", INT_MAX},
      {"2147483647.5", 0},
      {"-2147483648.5", INT_MIN},
      {"-2147483649", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(General()->TextToInt(c.text), c.expected) << '"' << c.text << '"';
}

// 999 and 1000 lie on both sides of the first separator, and -999999 checks that none lands
// between the sign and the first digit. INT64_MIN has no positive counterpart in 64 bits, so
// writing it by negating the value first would overflow.
TEST(General, NumbersAreWrittenWithAndWithoutThousandsSeparators) {
  struct Case {
    int64_t value;
    const char* plain;
    const char* grouped;
  };
  const std::vector<Case> cases = {
      {0, "0", "0"},
      {-7, "-7", "-7"},
      {100, "100", "100"},
      {999, "999", "999"},
      {1000, "1000", "1,000"},
      {-1234, "-1234", "-1,234"},
      {-999999, "-999999", "-999,999"},
      {1234567, "1234567", "1,234,567"},
      {1000000005, "1000000005", "1,000,000,005"},
      {INT64_MIN, "-9223372036854775808", "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntToText(c.value), c.plain);
    EXPECT_EQ(General()->FormatThousands(c.value), c.grouped);
  }
}

// Searching goes on behind the inserted text, so "aaa" with "a" turned into "aa" gives six
// letters; starting again at the insertion would never end. An empty search text changes nothing,
// and upper and lower case are told apart.
TEST(General, ReplaceTextGoesOnAfterTheInsertedText) {
  struct Case {
    const char* text;
    const char* find;
    const char* replace;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"a<b>", "<", "&lt;", "a&lt;b>"},
      {"a&lt;b>", ">", "&gt;", "a&lt;b&gt;"},
      {"aaa", "a", "aa", "aaaaaa"},
      {"abc", "", "x", "abc"},
      {"abc", "B", "x", "abc"},
      {"abab", "ab", "", ""},
      {"", "a", "b", ""},
  };
  for (const Case& c : cases) {
    // ReplaceText changes its argument, so each case works on a copy.
    std::string text = c.text;
    General()->ReplaceText(text, c.find, c.replace);
    EXPECT_EQ(text, c.expected) << c.text << " / " << c.find;
  }
}

// The last dot counts only if no slash follows it. In "/home/u/dir.two/file" the dot belongs to a
// folder, and cutting there would lose the file name. In "picture.old.bmp" only the last extension
// goes, and a lone dot at the end goes as well.
TEST(General, StripExtensionCutsOnlyInTheLastPathComponent) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"picture.old.bmp", "picture.old"},
      {"name", "name"},
      {"/home/u/dir.two/file", "/home/u/dir.two/file"},
      {"/home/u/.local/share/brush.tbh", "/home/u/.local/share/brush"},
      {"dir.two/", "dir.two/"},
      {"archive.", "archive"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(General()->StripExtension(c.name), c.expected) << c.name;
}

TEST(General, CaseChangesTouchOnlyAsciiLetters) {
  // The letters with dots are two UTF-8 bytes each, all above 0x7F. Changing the case of single
  // bytes there would break the characters, so they have to come through untouched.
  const std::string mixed = "aZ\xC3\xA4\xC3\x84 1_";  // a Z ä Ä blank 1 underscore
  EXPECT_EQ(UpperCaseAscii(mixed), "AZ\xC3\xA4\xC3\x84 1_");
  EXPECT_EQ(LowerCaseAscii(mixed), "az\xC3\xA4\xC3\x84 1_");
}

// The result is the 1-based position of the last byte that is one of the delimiters, or 0 if there
// is none.
TEST(General, LastDelimiterPosIsOneBasedAndIgnoresZeroBytes) {
  EXPECT_EQ(LastDelimiterPos("/", "a/b/c"), 4);
  EXPECT_EQ(LastDelimiterPos("/.", "a/b.c"), 4);
  EXPECT_EQ(LastDelimiterPos("/", "abc"), 0);
  EXPECT_EQ(LastDelimiterPos("", "a/b"), 0);
  // The explicit lengths keep the zero bytes in both strings. The text has a zero byte at position
  // 4, but the answer is the slash at 2, although zero is among the delimiters.
  EXPECT_EQ(LastDelimiterPos(std::string("\0/", 2), std::string("a/b\0c", 5)), 2);
}

TEST(General, FillStringIsEmptyForNoCount) {
  EXPECT_EQ(General()->FillString(3, 'x'), "xxx");
  EXPECT_EQ(General()->FillString(0, 'x'), "");
  // A negative count turned into an unsigned length would be huge, so it has to be caught before
  // the string is made.
  EXPECT_EQ(General()->FillString(-4, 'x'), "");
}

// Every line of the text and then the final result of ReadLine, each as "<line>|".
std::string AllLines(const std::string& text, int start = 1) {
  std::string seen;
  int pos = start;
  // The old content makes the check after the loop mean something even when the very first call
  // fails.
  std::string line = "stale";
  // The guard ends the loop after 100 lines, so a ReadLine that no longer advances pos fails the
  // test and does not hang it.
  for (int guard = 0; guard < 100 && ReadLine(pos, text, line); ++guard) seen += line + "|";
  EXPECT_EQ(line, "") << "a failed ReadLine empties the line";
  return seen;
}

// A carriage return is dropped only directly before a line feed, so "last\r" and "a\rb" keep
// theirs. A line feed at the very end does not start another, empty line. Start positions are
// 1-based: "one\r\n" takes five bytes, so 6 is the "t" of "two". A start below 1 or past the end
// reads nothing.
TEST(General, ReadLineSplitsAtLineFeedsAndDropsTheirCarriageReturn) {
  struct Case {
    std::string text;
    int start;
    const char* lines;
  };
  const std::vector<Case> cases = {
      {"one\r\ntwo\nthree", 1, "one|two|three|"},
      {"one\r\ntwo\nthree", 6, "two|three|"},
      {"a\n\nb\n", 1, "a||b|"},
      {"\n", 1, "|"},
      {"last\r", 1, "last\r|"},
      {"a\rb\n", 1, "a\rb|"},
      {"\r\n", 1, "|"},
      {"", 1, ""},
      {"abc", 0, ""},
      {"abc", -3, ""},
      {"abc", 4, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AllLines(c.text, c.start), c.lines) << c.text << " from " << c.start;
}

TEST(General, ReadLineLeavesPosAloneWhenItFails) {
  int pos = 9;
  std::string line;
  EXPECT_FALSE(ReadLine(pos, "abc", line));
  EXPECT_EQ(pos, 9);
}

// Nothing is trimmed and nothing is parsed as a number: "01" and "1 " are false just like "0".
TEST(General, BooleansAsTextAcceptOnlyTheExactOne) {
  struct Case {
    const char* text;
    bool expected;
  };
  const std::vector<Case> cases = {{"1", true},   {"0", false},    {"1 ", false}, {" 1", false},
                                   {"01", false}, {"true", false}, {"", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(General()->TextToBool(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(TextIsOne(c.text), c.expected) << '"' << c.text << '"';
  }
  EXPECT_EQ(General()->BoolToText(true), "1");
  EXPECT_EQ(General()->BoolToText(false), "0");

  // ByteToText writes only for 0 and 1; with 2 the text stays as it was, so a caller can put a
  // default there first.
  std::string text = "kept";
  ByteToText(2, text);
  EXPECT_EQ(text, "kept");
  ByteToText(1, text);
  EXPECT_EQ(text, "1");
  ByteToText(0, text);
  EXPECT_EQ(text, "0");
}

TEST(General, ContrastColorInvertsOrPicksWhiteForMidTones) {
  // A bit above the three colour bytes, to check that inverting leaves the top byte alone.
  const TColor topByte = static_cast<TColor>(0x02000000);
  struct Case {
    TColor colour;
    int mode;
    TColor expected;
  };
  // Mode 0 takes each channel from 255: 10, 200, 30 become 245, 55, 225. In mode 1 one channel
  // from 100 to 156 is enough for white, as the inverse of such a value lies too close to it: 100
  // would give 155. With 99 or 157, just outside that range, the colour is inverted as in mode 0.
  // Other modes return the colour unchanged.
  const std::vector<Case> cases = {
      {RGB(10, 200, 30), 0, RGB(245, 55, 225)},
      {topByte | RGB(10, 200, 30), 0, topByte | RGB(245, 55, 225)},
      {RGB(128, 20, 0), 1, clWhite},
      {RGB(200, 20, 0), 1, RGB(55, 235, 255)},
      {RGB(0, 99, 0), 1, RGB(255, 156, 255)},
      {RGB(0, 100, 0), 1, clWhite},
      {RGB(0, 0, 156), 1, clWhite},
      {RGB(0, 0, 157), 1, RGB(255, 255, 98)},
      {RGB(10, 200, 30), 2, RGB(10, 200, 30)},
      {RGB(10, 200, 30), -1, RGB(10, 200, 30)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ContrastColor(c.colour, c.mode), c.expected) << std::hex << c.colour << " mode " << c.mode;
}

// Colours that are already RGB pass through unchanged, so callers can resolve a colour without
// asking first which kind it is.
TEST(General, ResolveColorTurnsKnownSystemColoursIntoRgb) {
  const struct {
    TColor colour;
    TColor resolved;
  } cases[] = {
      {clWindow, RGB(255, 255, 255)},
      {clWindowText, RGB(0, 0, 0)},
      {clBtnFace, RGB(240, 240, 240)},
      {clHighlight, RGB(49, 106, 197)},
      {RGB(1, 2, 3), RGB(1, 2, 3)},
      {clSystemColor | 0x7777, clSystemColor | 0x7777},  // no such system colour: unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveColor(c.colour), c.resolved) << std::hex << c.colour;
}

TEST(General, CallHandlerPassesTheSenderAndSwallowsExceptions) {
  TObject sender;
  TObject* seen = nullptr;
  CallHandler(&sender, [&](TObject* s) { seen = s; });
  EXPECT_EQ(seen, &sender);
  // An exception from a handler ends inside CallHandler, so the code that raised the event carries
  // on but is not told of the failure.
  EXPECT_NO_THROW(CallHandler(&sender, [](TObject*) { throw std::runtime_error("handler failed"); }));
  // An event that nobody has set is called like any other and does nothing.
  EXPECT_NO_THROW(CallHandler(&sender, TNotifyEvent()));
}

// Whatever the buffer's size while it grows, its first count bytes are the pieces so far,
// and the empty piece leaves exactly them.
TEST(General, AppendToBufferCollectsThePiecesAndTheEmptyPieceCutsToThem) {
  // The builds cover short pieces, one far larger than what came before it, and bytes of value
  // zero that must not end a piece.
  const std::vector<std::vector<std::string>> builds = {
      {"0123456789", "abcdefghij", "ABCDEFGHIJ"},
      {"x", std::string(1500000, 'b'), "y"},
      {std::string("\0\xFF", 2), std::string(3000, 'z')},
  };
  for (const auto& pieces : builds) {
    int64_t count = 0;
    std::string buffer, expected;
    for (const std::string& piece : pieces) {
      ASSERT_TRUE(AppendToBuffer(count, buffer, piece));
      expected += piece;
      // The count says how much of the buffer is in use. The buffer's own size may be larger
      // between calls, so it must not be used for that.
      ASSERT_EQ(count, static_cast<int64_t>(expected.size()));
      ASSERT_EQ(buffer.substr(0, expected.size()), expected);
    }
    // The empty piece is the closing call: it cuts the spare room off, and only then does the
    // whole buffer equal the text.
    ASSERT_TRUE(AppendToBuffer(count, buffer, ""));
    EXPECT_EQ(buffer, expected);
  }
}

// A negative count is refused before anything is written, both when adding a piece and in the
// closing call.
TEST(General, AppendToBufferRefusesANegativeCount) {
  int64_t count = -1;
  std::string buffer = "kept";
  EXPECT_FALSE(AppendToBuffer(count, buffer, "piece"));
  EXPECT_FALSE(AppendToBuffer(count, buffer, ""));
  EXPECT_EQ(buffer, "kept");
}

}  // namespace
