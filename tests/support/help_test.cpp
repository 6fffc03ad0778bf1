// The help: Base64 decoding (python3's encoder as the judge), the text-to-HTML page with its
// index, topics, links and escaping, and the export that writes the page and opens it.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "common/Oracle.h"
#include "common/ScriptedDesktop.h"
#include "support/Base64.h"
#include "support/HelpExport.h"
#include "support/HelpPage.h"
#include "support/Language.h"
#include "support/Paths.h"
#include "support/StoredHelp.h"

namespace {

// Checks the help from its stored form to the opened document. Base64Decode turns kStoredHelp into
// text, TextToHtml builds the page from that text, and ShowHelp writes the page or the plain text
// to the path HelpFileName gives and passes it to the desktop's opener. The decoder and the page
// builder are compared with literal results first, so the export tests can use both to work out
// what the written files must hold. The export tests share the same two paths, which is why their
// fixture clears them after each test.
TEST(Base64, DecodesEveryLastGroupAndSkipsWhatIsNotInTheAlphabet) {
  struct Case {
    const char* text;
    const char* bytes;
  };
  // Padding may be missing, and decoding stops at the first '=', so "Zg==Zm9v" gives only "f".
  // Bits that do not fill a byte are dropped: "Zm8=" carries three characters of six bits, 18 in
  // all, which make two bytes with two bits left over, and a lone "Z" has too few for even one.
  const Case cases[] = {
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYg", "foob"},
      {"Zm9vYmE=", "fooba"},
      {"Zm9vYmFy", "foobar"},
      {"Zm9v\r\nYm Fy", "foobar"},
      {"Zg==Zm9v", "f"},
      {"Z", ""},
      {"====", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
  // The old content shows that empty input clears the output as well as returning false.
  std::string bytes = "stale", errorText;
  EXPECT_FALSE(Base64DecodeCore("", bytes, errorText));
  EXPECT_EQ(bytes, "");
}

TEST(Base64, AgreesWithPythonOnEveryByteValue) {
  std::mt19937 random(3);
  // 1001 is 3 x 333 + 2, so the encoded text ends in an incomplete group with one '='. The fixed
  // seed gives the same bytes on every run.
  std::string bytes(1001, '\0');
  for (char& ch : bytes) ch = static_cast<char>(random() & 0xFF);
  const ToolResult encoded = RunTool(
      {"python3", "-c", "import sys,base64; sys.stdout.write(base64.encodebytes(sys.stdin.buffer.read()).decode())"},
      bytes);
  ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
  // Makes sure the encoder did break its output into lines, otherwise the comparison below would
  // not exercise the skipping of line ends.
  EXPECT_NE(encoded.out.find('\n'), std::string::npos);
  EXPECT_EQ(Base64Decode(encoded.out), bytes);
}

// The page around a given title, index and body.
std::string Page(const std::string& title, const std::string& index, const std::string& body) {
  // The arguments go in as they are, so callers pass text that is already escaped. The heading
  // over the index goes through Translate, so the expected page follows the language in use.
  return "<html>\r\n<head>\r\n <title>" + title +
         "</title>\r\n <meta name=\"generator\" content=\"quillan - Corvandelworkshop\">\r\n</head>\r\n\r\n"
         "<body bgcolor=white text=black link=blue alink=red>\r\n\r\n<h1>" +
         title + "</h1>\r\n\r\n<table border=0 width=100%>\r\n<td align=left valign=top width=35%>\r\n\r\n<b>" +
         Translate("Topics") + "</b><br>\r\n" + index + "\r\n</td>\r\n<td align=left valign=top width=65%>\r\n\r\n" +
         body + "</td>\r\n</table>\r\n\r\n</body>\r\n</html>\r\n";
}

TEST(TextToHtml, TwoTopicsWithAParagraphBreak) {
  // One blank line stays inside a topic as an empty line; two in a row end it. After "two" the
  // first blank line still gives a <br>, the second closes the paragraph, and "Second" becomes a
  // heading.
  const std::string text = "T\r\n\r\nFirst\r\none\r\n\r\ntwo\r\n\r\n\r\nSecond\r\nmore";
  const std::string index =
      "1. <a href=\"#1\">First</a><br>\r\n"
      "2. <a href=\"#2\">Second</a><br>\r\n";
  const std::string body =
      "<b>1. <a name=\"1\">First</a></b>\r\n<p>\r\none<br>\r\n<br>\r\ntwo<br>\r\n<br>\r\n</p>\r\n\r\n"
      "<b>2. <a name=\"2\">Second</a></b>\r\n<p>\r\nmore<br>\r\n</p>\r\n\r\n";
  EXPECT_EQ(TextToHtml(text), Page("T", index, body));
  EXPECT_EQ(TextToHtml("T\n\nFirst\none\n\ntwo\n\n\nSecond\nmore"), Page("T", index, body))
      << "LF alone ends lines too";
}

TEST(TextToHtml, NoTitleOneBlankHeadingAndEscaping) {
  EXPECT_EQ(TextToHtml(""), Page("Untitled", "", ""));
  EXPECT_EQ(TextToHtml("\r\n\r\n"), Page("Untitled", "", ""));

  // The first line after the title is a heading without any blank lines before it, but later on a
  // single blank line is not enough to start a new topic.
  EXPECT_EQ(TextToHtml("T\nTopic\nline\n\nNot a heading"),
            Page("T", "1. <a href=\"#1\">Topic</a><br>\r\n",
                 "<b>1. <a name=\"1\">Topic</a></b>\r\n<p>\r\nline<br>\r\n<br>\r\nNot a heading<br>\r\n</p>\r\n\r\n"));

  // Angle brackets are escaped in the title, index, heading and lines alike, while an ampersand
  // passes through unchanged.
  EXPECT_EQ(TextToHtml("<T> & co\n<b>old</b>\na<b & c"),
            Page("&lt;T&gt; & co", "1. <a href=\"#1\">&lt;b&gt;old&lt;/b&gt;</a><br>\r\n",
                 "<b>1. <a name=\"1\">&lt;b&gt;old&lt;/b&gt;</a></b>\r\n<p>\r\na&lt;b & c<br>\r\n</p>\r\n\r\n"));
}

TEST(TextToHtml, LinksEveryAddressAsWritten) {
  struct Case {
    const char* line;
    const char* linked;
  };
  // An address runs up to the next space, so closing punctuation such as "),"  belongs to the
  // link. The scheme matches in either case and needs both slashes, but nothing has to follow
  // them.
  const Case cases[] = {
      {"see http://a.example/x and HTTPS://B.example.",
       "see <a href=\"http://a.example/x\">http://a.example/x</a> and "
       "<a href=\"HTTPS://B.example.\">HTTPS://B.example.</a>"},
      {"(ftp://f.example/), then", "(<a href=\"ftp://f.example/),\">ftp://f.example/),</a> then"},
      {"http://", "<a href=\"http://\">http://</a>"},
      {"no address: http:/x", "no address: http:/x"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkUrls(c.line), c.linked) << c.line;
  EXPECT_NE(TextToHtml("T\nTopic\nat http://x.example").find("<a href=\"http://x.example\">http://x.example</a><br>"),
            std::string::npos);
}

class HelpExport : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ignored;
    // remove_all, because one test puts a directory where the page belongs. The error code
    // overload reports a failure there instead of throwing.
    std::filesystem::remove_all(HelpFileName(false), ignored);
    DeleteHelpFiles();
  }
  TScriptedDesktop desktop;
  TScriptedShell& shell = desktop.Shell;
  TScriptedDialogs& dialogs = desktop.Dialogs;
};

TEST_F(HelpExport, WritesThePageOrThePlainTextAndOpensIt) {
  const std::string text = Base64Decode(kStoredHelp);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  // Two CR LF breaks in a row read CR LF CR LF, so an LF directly after another LF betrays a break
  // without its CR.
  EXPECT_EQ(text.find("\n\n"), std::string::npos) << "every line break is CR LF";

  ShowHelp(false);
  ShowHelp(true);
  const std::string page = HelpFileName(false), plain = HelpFileName(true);
  EXPECT_EQ(page, DataPath(kHelpFolder) + "Glintscribe.html");
  EXPECT_EQ(plain, DataPath(kHelpFolder) + "Glintscribe.txt");
  EXPECT_EQ(shell.Opened, (std::vector<std::string>{page, plain}));
  EXPECT_EQ(ReadWholeFile(page), TextToHtml(text));
  EXPECT_EQ(ReadWholeFile(plain), text);
  EXPECT_TRUE(dialogs.Boxes.empty());

  // The files are compared above first, since this call deletes both.
  CleanUpFiles();
  EXPECT_FALSE(std::filesystem::exists(page));
  EXPECT_FALSE(std::filesystem::exists(plain));
}

// A page left executable by an earlier export, or a user, is still a document: it is written
// without execute bits and handed to the opener, never started.
TEST_F(HelpExport, APageWithExecuteBitsIsOpenedNeverRun) {
  for (const bool plain : {false, true}) {
    const std::string page = HelpFileName(plain);
    std::filesystem::create_directories(std::filesystem::path(page).parent_path());
    // The content is a real script, so together with the 0755 mode it could run if it were started
    // as a program.
    WriteWholeFile(page, "#!/bin/sh\n");
    std::filesystem::permissions(page, std::filesystem::perms(0755));
    ShowHelp(plain);
    // 0111 masks the execute bits of owner, group and others; the export has to clear all three on
    // a file that already existed.
    EXPECT_EQ(std::filesystem::status(page).permissions() & std::filesystem::perms(0111), std::filesystem::perms::none);
  }
  EXPECT_EQ(shell.Opened, (std::vector<std::string>{HelpFileName(false), HelpFileName(true)}));
  EXPECT_TRUE(shell.Started.empty());
}

TEST_F(HelpExport, APageTheDesktopCannotOpenIsShownWithTheCause) {
  shell.OpenSucceeds = false;
  ShowHelp(false);
  ASSERT_EQ(dialogs.Boxes.size(), 1u);
  EXPECT_EQ(dialogs.Boxes[0].Text, "Task failed\n" + shell.OpenFailureCause);
}

TEST_F(HelpExport, AFailedWriteIsShownAndNothingIsOpened) {
  // A directory at the page's own path makes the write fail whatever rights the user running the
  // test has.
  std::filesystem::create_directories(HelpFileName(false));
  ShowHelp(false);
  EXPECT_TRUE(shell.Opened.empty());
  ASSERT_EQ(dialogs.Boxes.size(), 1u);
  EXPECT_EQ(dialogs.Boxes[0].Text, "File in use\n" + HelpFileName(false) + ": Is a directory");
  EXPECT_EQ(dialogs.Boxes[0].Icon, TMsgIcon::miError);
}

}  // namespace
