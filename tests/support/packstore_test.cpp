// The store packer: a store written into a BMP by the tool is read back as the main window
// reads it (the picture loaded and saved again as a BMP stream); bad command lines fail.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Oracle.h"
#include "platform/Bitmap.h"
#include "support/ZipBox.h"

namespace {

// Puts the path of the built tool before the arguments and runs it; the result carries the exit
// code and the captured output and error texts.
ToolResult Pack(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{GLINTSCRIBE_PACKSTORE};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunTool(command);
}

TEST(PackStore, AStoreInABitmapReadsBackThroughThePicture) {
  TempFolder temp;
  std::string splash = "BM";
  // The bytes run through i * 7 % 251, a pattern that repeats every 251 bytes, so method 1 has
  // something to compress. With the two letters in front the file is 40002 bytes long.
  for (int i = 0; i < 40000; ++i) splash += static_cast<char>(i * 7 % 251);
  WriteWholeFile(temp.File("A.bmp"), splash);
  WriteWholeFile(temp.File("one.tbh"), std::string(387, '\x01'));
  WriteWholeFile(temp.File("two.tbh"), std::string(200, 'z'));
  // The options act on the files after them: A.bmp comes before both and gets no path and method
  // 1, one.tbh gets path tbh and method 0, and two.tbh keeps that path but switches to method 1.
  const ToolResult run = Pack({temp.File("store.bmp"), temp.File("A.bmp"), "--path", "tbh", "--method", "0",
                               temp.File("one.tbh"), "--method", "1", temp.File("two.tbh")});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const ToolResult identified = RunTool({"identify", "-format", "%m %w %[bit-depth]", temp.File("store.bmp")});
  EXPECT_EQ(identified.out, "BMP3 256 8") << identified.err;

  // The store is not read from the file directly: it must survive being decoded to pixels and
  // written out again, so nothing outside the pixels can be relied on.
  TMemoryStream file(ReadWholeFile(temp.File("store.bmp")));
  TBitmap picture;
  picture.LoadFromStream(file);
  TMemoryStream saved;
  picture.SaveToStream(saved);
  // Saving leaves the stream at its end, so it is rewound before the store is read.
  saved.Seek(0);
  TZipBox box;
  ASSERT_TRUE(box.LoadFromStream(saved, false));
  ASSERT_EQ(box.Count(), 3);

  const TBoxItem& a = *box.Items(box.IndexOf("A.BMP", ""));
  EXPECT_EQ(a.pM, 1);
  EXPECT_EQ(a.pSize, static_cast<int32_t>(splash.size()));
  // pSize is the length of the original file, while pSizeB is the length of the data as stored in
  // pD.
  EXPECT_EQ(a.pSizeB, static_cast<int32_t>(a.pD.size()));
  TMemoryStream decoded;
  ASSERT_TRUE(box.ExtractToStream(&a, decoded));
  EXPECT_EQ(decoded.Bytes(), splash);

  const TBoxItem& one = *box.Items(box.IndexOf("one.tbh", "TBH\\"));
  EXPECT_EQ(one.pM, 0);
  // Method 0 stores the bytes unchanged, so pD can be compared with the input without unpacking
  // it.
  EXPECT_EQ(one.pD, std::string(387, '\x01'));
  EXPECT_EQ(box.Items(2)->pPath, "tbh\\");
  EXPECT_EQ(box.Items(2)->pM, 1);

  std::filesystem::create_directory(temp.File("out"));
  ASSERT_TRUE(box.ExtractRange(0, 2, temp.File("out"), true, false)) << box.LastError;
  EXPECT_EQ(ReadWholeFile(temp.File("out/tbh/two.tbh")), std::string(200, 'z'));
}

TEST(PackStore, BadCommandLinesFailAndWriteNothing) {
  TempFolder temp;
  WriteWholeFile(temp.File("f"), "x");
  // In order: no input file, an input that does not exist, a method other than 0 and 1, an option
  // without its value, and options with no file after them.
  const std::vector<std::vector<std::string>> bad = {
      {temp.File("o.bmp")},
      {temp.File("o.bmp"), temp.File("missing")},
      {temp.File("o.bmp"), "--method", "2", temp.File("f")},
      {temp.File("o.bmp"), temp.File("f"), "--path"},
      {temp.File("o.bmp"), "--path", "tbh"},
  };
  for (const auto& arguments : bad) {
    const ToolResult run = Pack(arguments);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.err.empty());
    // The rows share one output name, so a file written by any of them would also fail the rows
    // after it.
    EXPECT_FALSE(std::filesystem::exists(temp.File("o.bmp")));
  }
}

}  // namespace
