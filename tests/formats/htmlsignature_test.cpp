// The HTML e-mail signature: the written line and its JPEG (read by djpeg), reading through
// the named picture, the address and tag parsing, the moved-picture lookup beside the HTML
// file, and the refusal of signatures that name signatures.
#include "formats/HTMLSignature.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/Oracle.h"
#include "common/PictureBytes.h"
#include "common/PpmPixels.h"
#include "formats/OptimisedImage.h"
#include "platform/Jpeg.h"
#include "platform/PictureRegistry.h"
#include "support/Paths.h"

namespace {
// Repaints one shared bitmap on each call, so a test can pass its address without owning it. The
// ramps fit a byte at this size (39 * 6 = 234, 29 * 8 = 232), and red drops from 230 to 20 at x =
// 20, which gives the JPEG a hard edge to code.
TBitmap& Sample() {
  static TBitmap bitmap(40, 30);
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      uint8_t* p = bitmap.ScanLine(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x * 6);
      p[1] = static_cast<uint8_t>(y * 8);
      p[2] = static_cast<uint8_t>(x < 20 ? 230 : 20);
    }
  return bitmap;
}

// The picture of a JPEG file as our decoder gives it.
RgbPicture JpegPixels(const std::string& file) {
  TBitmap bitmap;
  std::string error;
  // EXPECT, since an ASSERT cannot be used in a function that returns a value. After a failed
  // decode the caller compares whatever the bitmap then holds.
  EXPECT_TRUE(DecompressJpeg(ReadWholeFile(file), bitmap, error)) << file << ": " << error;
  return RgbOf(bitmap);
}

// Reads the signature file; the error text of a failed read, "" on success.
std::string LoadFile(THTMLSignature& signature, const std::string& file) {
  try {
    signature.LoadFromFile(file);
  } catch (const EGeneralError& e) {
    // Only EGeneralError becomes text. An exception of another type leaves the helper and fails
    // the test by itself.
    return e.what();
  }
  return "";
}

// The cast is unchecked, so the picture must really be a THTMLSignature. The side becomes a size_t
// before the multiplication; a side of 200 compares 120000 bytes of FF.
bool IsWhite(const TGraphic& picture, int side) {
  const auto& signature = static_cast<const THTMLSignature&>(picture);
  return signature.Width() == side && signature.Height() == side &&
         RgbOf(signature.Bitmap()).rgb == std::string(static_cast<size_t>(side) * side * 3, '\xFF');
}

// Runs the body with the current folder set to folder, then goes back.
template <typename Body>
void InFolder(const std::string& folder, Body body) {
  // The current folder belongs to the whole process. An ASSERT that fails inside the body returns
  // from the body alone, so the way back below still runs.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  body();
  std::filesystem::current_path(previous);
}
}  // namespace

TEST(HTMLSignature, WritesTheLineAndAnOptimisedJpegBesideIt) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File("Sig"));
  const std::string html = folder.File("Sig/Card.htm");
  THTMLSignature signature;
  ASSERT_TRUE(signature.WriteToFile(html, &Sample())) << signature.LastError();
  // The folder's path goes into the expected address unescaped, so this relies on a temporary path
  // with no character that needs a percent code.
  EXPECT_EQ(ReadWholeFile(html), "<div><img src=\"file://localhost" + folder.Path() + "/Sig/Card.JPG\"></div>");

  const ToolResult djpeg = RunTool({"djpeg", "-pnm", folder.File("Sig/Card.JPG")});
  ASSERT_EQ(djpeg.exitCode, 0) << djpeg.err;
  const RgbPicture decoded = ParsePpm(djpeg.out);
  EXPECT_EQ(decoded.width, 40);
  EXPECT_EQ(decoded.height, 30);
  std::string error;
  // The same picture written by the optimiser alone must match the signature's JPEG byte for byte,
  // which djpeg's size check above could not show.
  ASSERT_TRUE(TOptimisedImage::WriteOptimisedJpeg(&Sample(), folder.File("alone.jpg"), error)) << error;
  EXPECT_EQ(ReadWholeFile(folder.File("Sig/Card.JPG")), ReadWholeFile(folder.File("alone.jpg")));
}

TEST(HTMLSignature, QuotesBecomeApostrophesAndTheAddressIsEscaped) {
  TempFolder folder;
  // Each of these characters has its code in the expected address: blank %20, # %23, % %25, < %3C
  // and & %26.
  const std::string odd = folder.File("a b#%<&");
  std::filesystem::create_directory(odd);
  THTMLSignature writer;
  ASSERT_TRUE(writer.WriteToFile(odd + "/My \"Card\".html", &Sample())) << writer.LastError();
  // Only the picture's name trades its double quotes for apostrophes; the page keeps the name it
  // was given.
  EXPECT_TRUE(FileFound(odd + "/My 'Card'.JPG"));
  EXPECT_EQ(ReadWholeFile(odd + "/My \"Card\".html"),
            "<div><img src=\"file://localhost" + folder.Path() + "/a%20b%23%25%3C%26/My%20%27Card%27.JPG\"></div>");

  THTMLSignature reader;
  // Reading must undo the escapes, %27 included, to arrive at the picture whose name holds
  // apostrophes.
  ASSERT_EQ(LoadFile(reader, odd + "/My \"Card\".html"), "");
  EXPECT_EQ(RgbOf(reader.Bitmap()), JpegPixels(odd + "/My 'Card'.JPG"));
}

TEST(HTMLSignature, ReadsThePictureTheTagNamesKeepingTheCaseOfItsPath) {
  TempFolder folder;
  // Capitals in the folder's name make a reader that lowers the address miss the file where names
  // are case-sensitive.
  std::filesystem::create_directory(folder.File("MixedCase"));
  THTMLSignature writer;
  ASSERT_TRUE(writer.WriteToFile(folder.File("MixedCase/Card.htm"), &Sample()));
  THTMLSignature reader;
  ASSERT_EQ(LoadFile(reader, folder.File("MixedCase/Card.htm")), "");
  EXPECT_EQ(RgbOf(reader.Bitmap()), JpegPixels(folder.File("MixedCase/Card.JPG")));

  // A tag written by hand in other letters, read from a stream: the absolute path serves.
  THTMLSignature fromStream;
  // The address already ends in the slash that begins an absolute path, so substr(1) drops the
  // folder's own.
  const std::string line = "<p>Hi</p><IMG Src='file:///" + folder.Path().substr(1) + "/MixedCase/Card.JPG' alt=x>";
  EXPECT_EQ(LoadError(fromStream, line), "");
  EXPECT_EQ(RgbOf(fromStream.Bitmap()), JpegPixels(folder.File("MixedCase/Card.JPG")));
}

TEST(HTMLSignature, FindsTheImageTagAndItsAddress) {
  // Tag and attribute match in any letter case. A quoted value runs to its matching quote, so a >
  // inside it does not end the tag; a bare value stops at the blank. With two tags the first one
  // counts.
  const std::pair<std::string, std::string> found[] = {
      {"<div><img src=\"a.jpg\"></div>", "a.jpg"},
      {"<IMG SRC='b c.jpg'>", "b c.jpg"},
      {"x<ImG sRc=plain width=3>", "plain"},
      {"<img src=\"quoted > inside\">", "quoted > inside"},
      {"<img src=\"first\"><img src=\"second\">", "first"},
  };
  for (const auto& [html, address] : found) {
    std::string got;
    EXPECT_TRUE(THTMLSignature::ImageSource(html, got)) << html;
    EXPECT_EQ(got, address) << html;
  }
  // Exactly one blank may stand between img and src, the tag and its quote must both be closed,
  // and an empty address counts as no address.
  for (const std::string html : {"", "<div></div>", "<img  src=\"two blanks\">", "<img src=\"no end\"",
                                 "<img src=\"unclosed>", "<img src=>", "<img src=\"\">"}) {
    std::string got;
    EXPECT_FALSE(THTMLSignature::ImageSource(html, got)) << html;
  }
}

TEST(HTMLSignature, ParsesFileAddresses) {
  // Scheme and host match in any letter case while the path keeps its own. Valid escapes become
  // raw bytes (%c3%a9 gives C3 A9), malformed ones such as %zz or a cut-off %4 stay as written,
  // and the path ends at ? or #.
  const std::pair<std::string, std::string> paths[] = {
      {"file://localhost/home/Sig/Card.JPG", "/home/Sig/Card.JPG"},
      {"FILE://LocalHost/Home/x.jpg", "/Home/x.jpg"},
      {"file:///x.jpg", "/x.jpg"},
      {"file:/x.jpg", "/x.jpg"},
      {"file://localhost/a%20b/%22q%22%c3%a9.JPG", "/a b/\"q\"\xC3\xA9.JPG"},
      {"file://localhost/100%.jpg", "/100%.jpg"},
      {"file://localhost/a%4", "/a%4"},
      {"file://localhost/a%zz.jpg", "/a%zz.jpg"},
      {"file://localhost/a.jpg?size=2#top", "/a.jpg"},
      {"file://localhost/C:/Sig/Card.JPG", "/C:/Sig/Card.JPG"},
  };
  for (const auto& [address, expected] : paths) {
    std::string path;
    EXPECT_TRUE(THTMLSignature::PathFromAddress(address, path)) << address;
    EXPECT_EQ(path, expected) << address;
  }
  // Refused are other hosts and schemes, bare paths, addresses without an absolute path, paths
  // ending in a slash, and an escaped zero byte.
  for (const std::string address :
       {"file://otherhost/a.jpg", "http://localhost/a.jpg", "Card.JPG", "/abs/Card.JPG", "file:", "file://localhost",
        "file://localhost/", "file://localhost/dir/", "file:relative.jpg", "file://localhost/a%00b.jpg"}) {
    // Starting from a non-empty value shows that a refusal clears the output instead of leaving it
    // alone.
    std::string path = "unchanged";
    EXPECT_FALSE(THTMLSignature::PathFromAddress(address, path)) << address;
    EXPECT_EQ(path, "") << address;
  }
}

TEST(HTMLSignature, AMovedPictureIsFoundBesideTheHtmlFileNotInTheCurrentFolder) {
  TempFolder folder;
  for (const char* name : {"old", "new", "elsewhere"}) std::filesystem::create_directory(folder.File(name));
  THTMLSignature writer;
  ASSERT_TRUE(writer.WriteToFile(folder.File("old/Card.htm"), &Sample()));
  // The page moves unedited, so its address still names old/Card.JPG, which no longer exists.
  std::filesystem::rename(folder.File("old/Card.htm"), folder.File("new/Card.htm"));
  std::filesystem::rename(folder.File("old/Card.JPG"), folder.File("new/Card.JPG"));
  // A decoy of the same name in the current folder: at 5 x 5 it could not pass for the 40 x 30
  // picture compared below.
  TBitmap other(5, 5);
  std::string error;
  ASSERT_TRUE(TOptimisedImage::WriteOptimisedJpeg(&other, folder.File("elsewhere/Card.JPG"), error));

  InFolder(folder.File("elsewhere"), [&] {
    THTMLSignature reader;
    ASSERT_EQ(LoadFile(reader, folder.File("new/Card.htm")), "");
    EXPECT_EQ(RgbOf(reader.Bitmap()), JpegPixels(folder.File("new/Card.JPG")));

    // Read from a stream there is no folder to look in: the current one is not tried.
    THTMLSignature fromStream;
    EXPECT_EQ(LoadError(fromStream, ReadWholeFile(folder.File("new/Card.htm"))), "Data corrupt");
    EXPECT_TRUE(IsWhite(fromStream, 200));
  });
}

TEST(HTMLSignature, RefusesToFollowSignaturesFoldersAndUnreadablePictures) {
  // With both extensions registered, a picture lookup by extension can lead back to
  // THTMLSignature, so a page naming itself would load itself again and again if it were not
  // refused.
  RegisterFileFormat<THTMLSignature>("HTM", "Signature");
  RegisterFileFormat<THTMLSignature>("HTML", "Signature");
  TempFolder folder;
  const std::string self = folder.File("self.htm");
  WriteWholeFile(self, "<img src=\"file://localhost" + self + "\">");
  WriteWholeFile(folder.File("other.html"), "<img src=\"file://localhost" + self + "\">");
  std::filesystem::create_directory(folder.File("folder.jpg"));
  WriteWholeFile(folder.File("broken.jpg"), "not a JPEG");
  // The text tells two failures apart: "Data corrupt" where the target is a signature, a folder or
  // absent, "Out of memory" where a file is there but cannot be read as a picture.
  const std::pair<std::string, std::string> cases[] = {
      {self, "Data corrupt"},
      {folder.File("other.html"), "Data corrupt"},
      {folder.File("folder.jpg"), "Data corrupt"},
      {folder.File("missing.jpg"), "Data corrupt"},
      {folder.File("broken.jpg"), "Out of memory"},
      {folder.File("unregistered.xyz"), "Out of memory"},
  };
  // The table holds only paths, so this file may be made after it, but it must exist before the
  // loop: a missing file would give "Data corrupt" instead.
  WriteWholeFile(folder.File("unregistered.xyz"), "bytes");
  for (const auto& [target, text] : cases) {
    const std::string html = folder.File("probe.htm");
    WriteWholeFile(html, "<img src=\"file://localhost" + target + "\">");
    THTMLSignature reader;
    EXPECT_EQ(LoadFile(reader, html), text) << target;
    EXPECT_EQ(reader.LastError(), text) << target;
    EXPECT_TRUE(IsWhite(reader, 200)) << target;
  }
  // The registry outlives this test, so the class is taken out again for the tests that follow.
  // The loop uses EXPECT only, and a failed check therefore does not skip this line.
  UnregisterGraphicClass<THTMLSignature>();
}

TEST(HTMLSignature, BadTagsLeaveThePictureAndStreamsCannotBeWritten) {
  for (const std::string html : {"", "<div>no picture</div>", "<img src=\"http://host/a.jpg\">"}) {
    THTMLSignature reader;
    // A size no other picture here has, so the width of 3 below proves that the old picture
    // survived the failed read.
    reader.Assign(TBitmap(3, 2));
    EXPECT_EQ(LoadError(reader, html), "Data corrupt") << html;
    EXPECT_EQ(reader.Width(), 3) << html;
  }
  THTMLSignature signature;
  TMemoryStream stream;
  EXPECT_THROW(signature.SaveToStream(stream), EGeneralError);
  EXPECT_EQ(signature.LastError(), "Unsupported encoding");
  // The refusal comes before any byte is written.
  EXPECT_EQ(stream.Size(), 0);
}

TEST(HTMLSignature, WriteFailuresKeepTheTextOfTheFailedStep) {
  TempFolder folder;
  THTMLSignature signature;
  std::string expected;
  // Fails in the same missing folder to obtain the system's own text, which saves spelling it out
  // here.
  EXPECT_FALSE(WriteStringToFile(folder.File("missing/x.htm"), "", expected));
  EXPECT_FALSE(signature.WriteToFile(folder.File("missing/Card.htm"), &Sample()));
  EXPECT_EQ(signature.LastError(), expected);

  // A missing picture is reported, not dereferenced, and its text replaces the one left by the
  // failure above.
  EXPECT_FALSE(signature.WriteToFile(folder.File("Card.htm"), nullptr));
  EXPECT_EQ(signature.LastError(), "Unexpected error");
}

// A save that cannot write the JPEG keeps the old page and the old picture, so the page
// never points at a picture that is not there: a folder at the JPEG's name, and a file-size
// limit that lets the page through but not the JPEG (in a child process, which the limit binds).
TEST(HTMLSignature, AFailedSaveKeepsBothOldFiles) {
  TempFolder folder;
  const std::string html = folder.File("Card.htm"), jpeg = folder.File("Card.JPG");
  WriteWholeFile(html, "old page");
  std::filesystem::create_directory(jpeg);
  THTMLSignature signature;
  EXPECT_FALSE(signature.WriteToFile(html, &Sample()));
  EXPECT_EQ(signature.LastError(), "File in use");
  EXPECT_EQ(ReadWholeFile(html), "old page");

  // This remove succeeds only on an empty folder, so it also shows that the failed save put
  // nothing inside.
  std::filesystem::remove(jpeg);
  WriteWholeFile(jpeg, "old picture");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going over the limit raises SIGXFSZ, which by default ends the process; the WIFEXITED check
    // below would then fail.
    const rlimit limit{512, 512};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // A failed EXPECT in the child would not reach the parent's results, so the verdict travels in
    // the exit code. Leaving by _exit runs no destructors, which keeps the child from cleaning up
    // the folder the parent still checks.
    const bool written = signature.WriteToFile(html, &Sample());
    ::_exit(!written && signature.LastError() == "Out of disk space" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadWholeFile(html), "old page");
  EXPECT_EQ(ReadWholeFile(jpeg), "old picture");
  // Two entries, the page and the picture: neither failed save left a temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
}
