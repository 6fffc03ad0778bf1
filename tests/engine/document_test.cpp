// The canvas's document: new pictures, the save-changes question answered through scripted
// dialogs, opening through the picture-class registry with the bitmap retry and GIF, the
// save table checked by the bytes each file starts with and by independent readers, and
// failed saves that leave the old file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Oracle.h"
#include "common/ScriptedDesktop.h"
#include "engine/Formats.h"
#include "engine/Glintscribe.h"
#include "formats/BitmapEnhanced.h"
#include "formats/gif/GifUtilities.h"
#include "formats/gif/GifWriter.h"
#include "platform/Canvas.h"
#include "platform/Jpeg.h"

namespace {
// Pure white, near-white and black sit close to the limits on purpose: 254 per channel is one step
// below white, so a conversion that keeps only exact white treats kNearWhite differently from
// clWhite, while a brightness threshold would merge the two.
constexpr TColor kRed = RGB(200, 30, 40);
constexpr TColor kNearWhite = RGB(254, 254, 254);

// Columns of white, red, near-white and black, 8 x 3.
void PaintColumns(TBitmap& bitmap) {
  // Each colour covers two columns through columns[x / 2]: x 0 and 1 are white, 2 and 3 red, 4 and
  // 5 near-white, 6 and 7 black. The width of 8 is tied to the four entries; a wider bitmap would
  // index past the array.
  const TColor columns[4] = {clWhite, kRed, kNearWhite, clBlack};
  bitmap.SetSize(8, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 8; ++x) bitmap.Canvas().SetPixel(x, y, columns[x / 2]);
}

// A black-and-white checker pattern, which every lossless format keeps exactly.
void PaintChecker(TBitmap& bitmap) {
  // Five pixels do not fill a byte, so formats that pack one bit per pixel have to pad each row,
  // and a mistake there shows as a shifted pattern. The pixel at (0, 0) is white because its sum
  // is even.
  bitmap.SetSize(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) bitmap.Canvas().SetPixel(x, y, (x + y) % 2 ? clBlack : clWhite);
}

// Pixels row by row from the top left, as a value that outlives later changes to the bitmap. Width
// and height are not part of the result, so two bitmaps of different shape but equal area can
// compare equal; tests that care about the shape check the size as well.
std::vector<TColor> PixelsOf(const TBitmap& bitmap) {
  std::vector<TColor> pixels;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(bitmap.Canvas().Pixel(x, y));
  return pixels;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  // Directory iteration comes in no defined order, so the names are sorted to let two listings be
  // compared directly. It does not descend into subfolders, and a stray temporary file in the
  // folder shows up as an extra name.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Googletest builds a new fixture for each test, so the folder, the scripted dialogs and the
// canvas start afresh every time. Only the format registry is shared by the whole suite.
class DocumentTest : public testing::Test {
 protected:
  // Runs once before the first test of the suite; the tests that open or save by extension rely on
  // the registry being filled by then.
  static void SetUpTestSuite() { RegisterPictureFormats(); }

  // Asks the save-changes question as the controller does when there are unsaved changes.
  void SetUp() override {
    // Leaves allowed untouched when nothing is unsaved, so no box is recorded and no scripted
    // answer is used up. Otherwise only Cancel forbids the operation; Yes and No both let it go
    // on, and the handler itself saves nothing.
    const TQueryEvent ask = [this](TObject*, bool& allowed) {
      if (!canvas.Modified) return;
      const TModalResult answer =
          Dialogs().MessageBox({"", "Save changes to " + canvas.FileName + "?", TMsgIcon::miWarning, mbYesNoCancel});
      allowed = answer != TModalResult::mrCancel;
    };
    // New and Open share one handler, so a test that calls both needs one scripted answer for each
    // call made while Modified is true.
    canvas.OnQueryNew = ask;
    canvas.OnQueryOpen = ask;
  }

  // A document saved as name, then marked as changed.
  std::string SavedAndChanged(const std::string& name) {
    const std::string path = folder.File(name);
    // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and does not
    // compile in a function that returns a string.
    EXPECT_TRUE(canvas.SaveToFile(path, error)) << error;
    // The save clears Modified, so the flag is raised by hand after it. The red corner makes the
    // canvas differ from the file just written, which lets a test tell a kept document from one
    // read back from disk.
    canvas.Picture().Canvas().SetPixel(0, 0, kRed);
    canvas.Modified = true;
    return path;
  }

  TempFolder folder;
  // Declared before canvas, so the scripted desktop exists before the canvas is built and is
  // destroyed after it. The dialogs reference below points into it and has to follow it.
  TScriptedDesktop desktop;
  TScriptedDialogs& dialogs = desktop.Dialogs;
  TGlintscribe canvas;
  std::string error;
};

TEST_F(DocumentTest, NewPictureSizesAreDefaultedAndLimited) {
  struct Case {
    int width, height, wantWidth, wantHeight;
  };
  // A negative value on either side drops both numbers for the default 450 x 350: {-1, 200} does
  // not keep its 200, nor {30, -5} its 30. Zero is raised to 1 and 70000 is cut to 65535, each
  // side on its own, so the height of 10 survives.
  const Case cases[] = {{-1, 200, 450, 350}, {0, 0, 1, 1}, {70000, 10, 65535, 10}, {30, -5, 450, 350}};
  canvas.BackgroundColor = kRed;
  for (const Case& c : cases) {
    // Makes an undo copy on each pass, so that CanUndo being false afterwards shows that
    // NewPicture dropped it.
    canvas.SaveUndo(error);
    ASSERT_TRUE(canvas.NewPicture(c.width, c.height, error)) << c.width;
    EXPECT_EQ(canvas.Picture().Width(), c.wantWidth) << c.width;
    EXPECT_EQ(canvas.Picture().Height(), c.wantHeight) << c.width;
    // The last valid pixel, at the far corner, shows that the background fill covers the whole
    // limited size.
    EXPECT_EQ(canvas.Picture().Canvas().Pixel(c.wantWidth - 1, c.wantHeight - 1), kRed);
    EXPECT_FALSE(canvas.CanUndo());
    EXPECT_EQ(canvas.FileName, "Untitled.bmp");
    EXPECT_FALSE(canvas.HasFileName);
    EXPECT_FALSE(canvas.Modified);
  }
  // Modified was false before each NewPicture, so the handler returned early and no question was
  // shown.
  EXPECT_TRUE(dialogs.Boxes.empty());
}

TEST_F(DocumentTest, CancelKeepsTheChangedDocumentAndNoDiscardsIt) {
  PaintChecker(canvas.Picture());
  const std::string other = folder.File("other.bmp");
  // The other file holds the 5 x 3 checker, while the canvas goes on with the 8 x 3 columns, so
  // the width alone tells which document is loaded.
  ASSERT_TRUE(canvas.SaveByExtension(other, false, error));
  PaintColumns(canvas.Picture());
  const std::string path = SavedAndChanged("kept.bmp");
  const std::vector<TColor> changed = PixelsOf(canvas.Picture());

  dialogs.Answers = {TModalResult::mrCancel, TModalResult::mrCancel};
  // A cancelled New or Open returns true: declining is no error. What shows the cancel is the
  // unchanged pixels, name and flag below, together with the two recorded boxes.
  EXPECT_TRUE(canvas.NewPicture(-1, -1, error));
  EXPECT_TRUE(canvas.Open(other, error));
  EXPECT_EQ(dialogs.Boxes.size(), 2u);
  EXPECT_EQ(PixelsOf(canvas.Picture()), changed);
  EXPECT_EQ(canvas.FileName, path);
  EXPECT_TRUE(canvas.Modified);

  dialogs.Answers = {TModalResult::mrNo};
  ASSERT_TRUE(canvas.Open(other, error)) << error;
  EXPECT_EQ(canvas.Picture().Width(), 5);
  EXPECT_EQ(canvas.FileName, other);
  EXPECT_TRUE(canvas.HasFileName);
  EXPECT_FALSE(canvas.Modified);

  // The successful Open cleared the flag; without raising it again the handler would not ask and
  // the scripted No would go unused.
  canvas.Modified = true;
  dialogs.Answers = {TModalResult::mrNo};
  ASSERT_TRUE(canvas.NewPicture(-1, -1, error));
  EXPECT_EQ(canvas.Picture().Width(), 450);
  EXPECT_FALSE(canvas.HasFileName);
  EXPECT_FALSE(canvas.Modified);
}

TEST_F(DocumentTest, OpenFailuresNameTheirErrorAndKeepTheDocument) {
  struct Case {
    const char* name;
    std::string bytes;  // "" with makeFolder for a folder, "" alone for a missing file
    bool makeFolder;
    const char* error;
  };
  // 20000 x 20000 pixels, beyond the pixel budget.
  const std::string hugeGif = std::string("GIF89a\x20\x4E\x20\x4E\x00\x00\x00", 13) + "," +
                              std::string("\0\0\0\0\x20\x4E\x20\x4E\0\x08\0;", 12);
  // Contents with zero bytes inside are given an explicit length, since a plain literal would end
  // at the first zero. The GIF rows fail at different stages: header.gif breaks off inside its
  // header, noimage.gif reaches its closing semicolon without an image, and huge.gif declares a
  // size too large to allocate, so each reports its own error.
  const Case cases[] = {
      {"missing.bmp", "", false, "File not found"},
      {"folder.bmp", "", true, "File not found"},
      {"noise.dat", "not a picture at all", false, "Unknown format"},
      {"truncated.bmp", "BM", false, "Unknown format"},
      {"noise.ppm", "P7\n1 1\n255\n", false, "Unknown format"},
      {"noise.wmf", "\xD7\xCD\xC6\x9A", false, "Unknown format"},
      {"noise.gif", "not a gif file", false, "Unknown format"},
      {"header.gif", std::string("GIF89a\x01\x00", 8), false, "Data corrupt"},
      {"noimage.gif", std::string("GIF89a\x02\x00\x02\x00\x00\x00\x00;", 14), false, "Unknown format"},
      {"huge.gif", hugeGif, false, "Out of memory"},
  };
  PaintColumns(canvas.Picture());
  const std::string path = SavedAndChanged("kept.bmp");
  const std::vector<TColor> changed = PixelsOf(canvas.Picture());
  for (const Case& c : cases) {
    const std::string name = folder.File(c.name);
    // A row with no bytes and no folder creates nothing, which is how missing.bmp stays missing.
    if (c.makeFolder)
      std::filesystem::create_directory(name);
    else if (!c.bytes.empty())
      WriteWholeFile(name, c.bytes);
    // Answers and boxes are reset for each case, because an answer left unused by a "File not
    // found" case must not carry over into the next.
    dialogs.Answers = {TModalResult::mrNo};
    dialogs.Boxes.clear();
    EXPECT_FALSE(canvas.Open(name, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    // The two sides agree only if the question is skipped exactly for "File not found": the name
    // is checked before the user is asked, while bad contents are found after the answer.
    EXPECT_EQ(dialogs.Boxes.empty(), std::string(c.error) == "File not found") << c.name;
    // The user answered No and so gave up the changes, yet a failed load still has to leave the
    // old picture, name and flag in place.
    EXPECT_EQ(PixelsOf(canvas.Picture()), changed) << c.name;
    EXPECT_EQ(canvas.FileName, path) << c.name;
    EXPECT_TRUE(canvas.Modified) << c.name;
  }
}

TEST_F(DocumentTest, EachSavedFormatOpensBackThroughTheRegistry) {
  PaintChecker(canvas.Picture());
  const std::vector<TColor> checker = PixelsOf(canvas.Picture());
  for (const char* name : {"a.bmp", "a.ppm", "a.pgm", "a.pbm", "a.xbm", "a.gsp", "a.gif", "a.omi", "a.htm", "b.html"}) {
    // Repainted on each pass, because the pass before may have left the lossy pixels of a
    // signature's JPEG in the canvas.
    PaintChecker(canvas.Picture());
    const std::string path = folder.File(name);
    ASSERT_TRUE(canvas.SaveToFile(path, error)) << name << ": " << error;
    // Shrinks the canvas so that an Open that loaded nothing could not pass on the pixels still
    // there from the save.
    canvas.Picture().SetSize(2, 2);
    ASSERT_TRUE(canvas.Open(path, error)) << name << ": " << error;
    // The search for ".htm" matches "b.html" too. Only the width is compared for these, as JPEG
    // does not keep pixels exactly.
    if (std::string(name).find(".htm") != std::string::npos) {  // its picture is an optimised JPEG
      EXPECT_EQ(canvas.Picture().Width(), 5) << name;
      continue;
    }
    EXPECT_EQ(PixelsOf(canvas.Picture()), checker) << name;
  }
}

TEST_F(DocumentTest, ABitmapUnderAnyNameOpensThroughTheBitmapRetry) {
  PaintColumns(canvas.Picture());
  const std::vector<TColor> columns = PixelsOf(canvas.Picture());
  // An extension with no format of its own, one that belongs to another format, and no extension
  // at all.
  for (const char* name : {"x.dat", "x.ppm", "x"}) {
    const std::string path = folder.File(name);
    // Saved under .bmp and renamed afterwards, because the extension chooses the format written:
    // saving straight to x.ppm would produce a PPM and never reach the retry.
    ASSERT_TRUE(canvas.SaveByExtension(folder.File("x.bmp"), false, error));
    std::filesystem::rename(folder.File("x.bmp"), path);
    canvas.Picture().SetSize(2, 2);
    ASSERT_TRUE(canvas.Open(path, error)) << name << ": " << error;
    EXPECT_EQ(PixelsOf(canvas.Picture()), columns) << name;
    EXPECT_EQ(canvas.FileName, path);
    PaintColumns(canvas.Picture());
  }
}

TEST_F(DocumentTest, ATextBrushFileOpensAsItsPreviewButIsNeverSavedOver) {
  const std::string path = folder.File("brush.tbh");
  // An empty file is enough for a .tbh to open.
  WriteWholeFile(path, "");
  ASSERT_TRUE(canvas.Open(path, error)) << error;
  EXPECT_GT(canvas.Picture().Width(), 1);
  EXPECT_EQ(canvas.FileName, path);
  canvas.Modified = true;

  // Save goes to the document's own name, which is now the .tbh, so the refusal protects the
  // opened file. The upper-case name below shows that the extension is matched without regard to
  // case.
  EXPECT_FALSE(canvas.Save(error));
  EXPECT_EQ(error, "Bad filename");
  EXPECT_FALSE(canvas.SaveToFile(folder.File("other.TBH"), error));
  EXPECT_EQ(error, "Bad filename");
  EXPECT_EQ(ReadWholeFile(path), "");
  // Neither other.TBH nor a temporary file was left behind by the refused saves.
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"brush.tbh"});
  EXPECT_TRUE(canvas.Modified);
}

TEST_F(DocumentTest, OpeningAGifDropsTheUndoCopyAndSavingKeepsIt) {
  PaintColumns(canvas.Picture());
  const std::string path = folder.File("a.gif");
  ASSERT_TRUE(canvas.SaveUndo(error));
  ASSERT_TRUE(canvas.SaveToFile(path, error)) << error;
  EXPECT_TRUE(canvas.CanUndo());

  ASSERT_TRUE(canvas.Open(path, error)) << error;
  const std::vector<TColor> opened = PixelsOf(canvas.Picture());
  EXPECT_FALSE(canvas.CanUndo());
  // Undo without a copy succeeds and does nothing: the pixels stay and the document is not marked
  // as changed.
  EXPECT_TRUE(canvas.Undo(error));
  EXPECT_EQ(PixelsOf(canvas.Picture()), opened);
  EXPECT_FALSE(canvas.Modified);

  ASSERT_TRUE(canvas.SaveUndo(error));
  // Called directly, LoadFromFile keeps the undo copy for the very file with which Open dropped
  // it.
  ASSERT_TRUE(canvas.LoadFromFile(true, path, error)) << error;
  EXPECT_TRUE(canvas.CanUndo());
}

// A transparent GIF streams from the canvas's own rows: the file has the bytes of the writer
// given a copy, and the canvas keeps its pixels.
TEST_F(DocumentTest, ATransparentGifSaveWritesFromThePictureWithoutChangingIt) {
  PaintColumns(canvas.Picture());
  canvas.Picture().Canvas().SetPixel(0, 0, kRed);
  const std::vector<TColor> colours = PixelsOf(canvas.Picture());
  for (const bool transparent : {false, true}) {
    tbitmapenhanced copy;
    // The animation record is initialised before Transparent is set, so the value chosen here is
    // the one the writer sees.
    InitAnimationInformation(copy.Animation);
    copy.Animation.Transparent = transparent;
    ASSERT_TRUE(AssignBitmap24(&copy, &canvas.Picture()));
    std::string expected;
    ASSERT_TRUE(SaveGifToString(&copy, expected, error)) << error;
    const std::string path = folder.File("t.gif");
    ASSERT_TRUE(canvas.SaveByExtension(path, transparent, error)) << error;
    // Comparing the whole file, not just the pixels, catches any difference in palette,
    // transparency or block layout between the two routes.
    EXPECT_EQ(ReadWholeFile(path), expected) << transparent;
    EXPECT_EQ(PixelsOf(canvas.Picture()), colours) << transparent;
  }
}

// Save by extension: the first bytes of each file, and what ImageMagick takes it for.
TEST_F(DocumentTest, TheExtensionChoosesTheFormatWritten) {
  struct Case {
    const char* name;
    TJpegMode jpegMode;
    // A std::string rather than a pointer, so that the ICO and OMI signatures can hold zero bytes.
    std::string magic;
    const char* oracleFormat;  // "" when ImageMagick does not read the format
  };
  // Extensions without a save format of their own, .jpeg and .png among them, fall back to BMP, as
  // does a name without one. In "dotted.folder/plain" the only dot belongs to the folder and must
  // not be read as the start of an extension.
  const Case cases[] = {
      {"a.bmp", TJpegMode::jmPlain, "BM", "BMP3"},
      {"a.jpg", TJpegMode::jmPlain, "\xFF\xD8\xFF", "JPEG"},
      {"c.JPG", TJpegMode::jmOptimised, "\xFF\xD8\xFF", "JPEG"},
      {"a.ico", TJpegMode::jmPlain, std::string("\0\0\1\0\1\0", 6), "ICO"},
      {"a.ppm", TJpegMode::jmPlain, "P6\n", "PPM"},
      {"a.pgm", TJpegMode::jmPlain, "P5\n", "PGM"},
      {"a.pbm", TJpegMode::jmPlain, "P4\n", "PBM"},
      {"a.xbm", TJpegMode::jmPlain, "#define ", "XBM"},
      {"a.gsp", TJpegMode::jmPlain, "T", ""},
      {"b.Gsp", TJpegMode::jmPlain, "T", ""},
      {"a.omi", TJpegMode::jmPlain, std::string("OMIV1.0\0", 8), ""},
      {"a.htm", TJpegMode::jmPlain, "<div><img src=\"file://localhost/", ""},
      {"b.html", TJpegMode::jmPlain, "<div><img src=\"file://localhost/", ""},
      {"a.gif", TJpegMode::jmPlain, "GIF89a", "GIF"},
      {"a.jpeg", TJpegMode::jmPlain, "BM", "BMP3"},
      {"a.png", TJpegMode::jmPlain, "BM", "BMP3"},
      {"noextension", TJpegMode::jmPlain, "BM", "BMP3"},
      {"dotted.folder/plain", TJpegMode::jmPlain, "BM", "BMP3"},
  };
  std::filesystem::create_directory(folder.File("dotted.folder"));
  PaintColumns(canvas.Picture());
  for (const Case& c : cases) {
    const std::string path = folder.File(c.name);
    canvas.JpegMode = c.jpegMode;
    // Raised before each save, so that finding it false afterwards proves this save cleared it.
    canvas.Modified = true;
    ASSERT_TRUE(canvas.SaveToFile(path, error)) << c.name << ": " << error;
    EXPECT_EQ(ReadWholeFile(path).substr(0, c.magic.size()), c.magic) << c.name;
    EXPECT_EQ(canvas.FileName, path);
    EXPECT_TRUE(canvas.HasFileName);
    EXPECT_FALSE(canvas.Modified);
    if (*c.oracleFormat) {
      // The output reads like "PPM 8x3", and the text before the space is the format. An identify
      // that fails gives no match, and its error text is added to the message.
      const ToolResult identified = RunTool({"/usr/bin/identify", "-format", "%m %wx%h\n", path});
      EXPECT_EQ(identified.out.substr(0, identified.out.find(' ')), c.oracleFormat) << c.name << identified.err;
    }
  }
  // A plain JPEG save equals a direct compression at quality 70, byte for byte.
  std::string quality70;
  ASSERT_TRUE(CompressJpeg(canvas.Picture(), 70, quality70, error));
  EXPECT_EQ(ReadWholeFile(folder.File("a.jpg")), quality70);
  // Saving a.htm also writes a.JPG beside it, a different file from a.jpg where names are
  // case-sensitive. The page must refer to that picture.
  EXPECT_NE(ReadWholeFile(folder.File("a.htm")).find("/a.JPG\""), std::string::npos);
  EXPECT_EQ(ReadWholeFile(folder.File("a.JPG")).substr(0, 3), "\xFF\xD8\xFF");
  EXPECT_EQ(RunTool({"icotool", "-l", folder.File("a.ico")}).exitCode, 0);
}

TEST_F(DocumentTest, SaveUsesTheDocumentNameOnlyWhenItHasOne) {
  // A new canvas carries the name Untitled.bmp but HasFileName is false, so Save refuses instead
  // of creating a file by that name in the working directory.
  EXPECT_FALSE(canvas.Save(error));
  EXPECT_EQ(error, "Unexpected error");
  EXPECT_FALSE(std::filesystem::exists(canvas.FileName));

  PaintColumns(canvas.Picture());
  const std::string path = SavedAndChanged("named.ppm");
  ASSERT_TRUE(canvas.Save(error)) << error;
  EXPECT_FALSE(canvas.Modified);
  EXPECT_EQ(ReadWholeFile(path).substr(0, 3), "P6\n");
}

// The copy written for the black-and-white formats, read by netpbm as plain PBM digits:
// only pure white stays white, while the canvas keeps its colours.
TEST_F(DocumentTest, BlackAndWhiteFormatsWriteACopyAndKeepTheCanvasInColour) {
  PaintColumns(canvas.Picture());
  const std::vector<TColor> colours = PixelsOf(canvas.Picture());
  // In PBM a 1 is black. The two white columns give 00 and the red, near-white and black ones give
  // 111111, so near-white counts as black here.
  const std::string row = "00111111";
  for (const char* name : {"x.pbm", "x.xbm"}) {
    const std::string path = folder.File(name);
    ASSERT_TRUE(canvas.SaveToFile(path, error)) << name << ": " << error;
    EXPECT_EQ(PixelsOf(canvas.Picture()), colours) << name;
    std::string pbm = ReadWholeFile(path);
    // XBM is turned into PBM first, so one expected text serves both formats.
    if (std::string(name) == "x.xbm") pbm = RunTool({"xbmtopbm"}, pbm).out;
    const ToolResult plain = RunTool({"pnmtopnm", "-plain"}, pbm);
    ASSERT_EQ(plain.exitCode, 0) << name << plain.err;
    EXPECT_EQ(plain.out, "P1\n8 3\n" + row + "\n" + row + "\n" + row + "\n") << name;
  }
  TBitmap bitmap;
  PaintColumns(bitmap);
  // MakeBlackAndWhite changes the bitmap it is given, which is why a save has to work on a copy to
  // keep the canvas in colour. A null bitmap is refused with an error.
  ASSERT_TRUE(TGlintscribe::MakeBlackAndWhite(&bitmap, error));
  EXPECT_EQ(bitmap.Canvas().Pixel(4, 1), clBlack);
  EXPECT_EQ(bitmap.Canvas().Pixel(1, 1), clWhite);
  EXPECT_FALSE(TGlintscribe::MakeBlackAndWhite(nullptr, error));
  EXPECT_EQ(error, "Unexpected error");
}

// Each failed save keeps the old file whole, leaves no temporary file and leaves the
// document's name and flag as they were. What stands at the name other than a file is left
// as it was.
TEST_F(DocumentTest, AFailedSaveLeavesTheOldFileAsItWas) {
  enum class Node { kNone, kFolder, kFifo };
  struct Case {
    const char* name;
    bool emptyPicture;
    Node atName;
    const char* error;
  };
  // The first two rows fail because a 0 x 0 picture cannot be encoded, the .tbh because of its
  // extension, and the rest because of what stands at the target name or because its folder does
  // not exist.
  const Case cases[] = {
      {"old.jpg", true, Node::kNone, "Out of disk space"},
      {"old.gif", true, Node::kNone, "Out of memory"},
      {"old.tbh", false, Node::kNone, "Bad filename"},
      {"taken.bmp", false, Node::kFolder, "File in use"},
      {"pipe.gsp", false, Node::kFifo, "File in use"},
      {"missing/new.bmp", false, Node::kNone, "Path not found"},
      {"missing/new.gif", false, Node::kNone, "Path not found"},
  };
  PaintColumns(canvas.Picture());
  const std::string path = SavedAndChanged("document.bmp");
  for (const Case& c : cases) {
    const std::string name = folder.File(c.name);
    // Names under "missing/" have a parent path and get no old file, since writing one would need
    // the very folder whose absence is being tested.
    const bool oldFile = c.atName == Node::kNone && std::filesystem::path(c.name).parent_path().empty();
    if (c.atName == Node::kFolder) std::filesystem::create_directory(name);
    if (c.atName == Node::kFifo) {
      ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0);
    }
    if (oldFile) WriteWholeFile(name, "the old file");
    // Taken after the folder, FIFO or old file is in place and before the save, so any difference
    // afterwards comes from the save.
    const std::vector<std::string> before = FolderEntries(folder.Path());
    if (c.emptyPicture) canvas.Picture().SetSize(0, 0);
    EXPECT_FALSE(canvas.SaveToFile(name, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    if (oldFile) {
      EXPECT_EQ(ReadWholeFile(name), "the old file") << c.name;
    }
    if (c.atName == Node::kFifo) {
      EXPECT_TRUE(std::filesystem::is_fifo(name)) << c.name;
    }
    EXPECT_EQ(FolderEntries(folder.Path()), before) << c.name;
    EXPECT_EQ(canvas.FileName, path) << c.name;
    EXPECT_TRUE(canvas.Modified) << c.name;
    // Restores the columns for the next case, as an emptied picture would make it fail for the
    // wrong reason.
    PaintColumns(canvas.Picture());
  }
}

// The picture beside a signature page is refused as the page itself is: what stands at its name
// and is no file says "File in use", and nothing is written.
TEST_F(DocumentTest, ASignatureWhosePictureNameIsNoFileIsRefusedAsFileInUse) {
  PaintColumns(canvas.Picture());
  const std::string path = SavedAndChanged("document.bmp");
  const std::string page = folder.File("page.htm");
  // The signature's picture takes the page's name with .JPG, so blocking page.JPG blocks the save
  // of page.htm.
  const std::string picture = folder.File("page.JPG");
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
    if (fifo) {
      ASSERT_EQ(::mkfifo(picture.c_str(), 0666), 0);
    } else {
      std::filesystem::create_directory(picture);
    }
    const std::vector<std::string> before = FolderEntries(folder.Path());
    // TErrorText keeps the short message apart from the cause, and the cause has to name the
    // picture and not the page the caller asked for.
    TErrorText failure;
    EXPECT_FALSE(canvas.SaveToFile(page, failure));
    EXPECT_EQ(failure.Text, "File in use");
    EXPECT_EQ(failure.Cause, picture + (fifo ? ": Not a regular file" : ": Is a directory"));
    EXPECT_EQ(FolderEntries(folder.Path()), before);
    EXPECT_EQ(fifo ? std::filesystem::is_fifo(picture) : std::filesystem::is_directory(picture), true);
    EXPECT_EQ(canvas.FileName, path);
    // Both passes use the same name, so the FIFO has to go before the folder can be created there.
    std::filesystem::remove(picture);
  }
}

// Every row of the format table, under each of its extensions and with each flag its save
// entries set: a save that cannot write (a file-size limit of 64 bytes, in a child process,
// which the limit binds) fails and keeps the old file byte for byte, leaves no temporary
// file and leaves the document's name and flag as they were. A signature's picture beside
// it is kept too.
TEST_F(DocumentTest, AFailedSaveKeepsTheOldFileForEveryFormat) {
  const std::string old = std::string(100, 'o') + "\0\xFF the old file";
  PaintColumns(canvas.Picture());
  // Large enough to run into the limit: 40 x 30 at one bit per pixel is already 5 bytes times 30
  // rows, 150 bytes against 64.
  canvas.Picture().SetSize(40, 30);
  const std::string path = SavedAndChanged("document.bmp");
  for (const TPictureFormat& format : PictureFormats()) {
    for (const char* extension : format.Extensions) {
      // Unused extension slots are null.
      if (!extension) continue;
      // A row without save entries (TBH) is saved once, with the flags as they stand.
      for (const TSaveEntry& entry : format.SaveEntries) {
        // Comparing addresses singles out the first slot, which runs even at position 0; later
        // slots at position 0 are empty and skipped.
        if (entry.Position == 0 && &entry != &format.SaveEntries[0]) continue;
        const std::string name = folder.File(std::string("old.") + extension);
        const std::string beside = folder.File("old.JPG");
        SCOPED_TRACE(name + " entry " + std::to_string(entry.Position));
        WriteWholeFile(name, old);
        // For the extension JPG itself the picture beside would be the file under test, and
        // writing it would overwrite the old contents.
        if (name != beside) WriteWholeFile(beside, "the old picture");
        const std::vector<std::string> before = FolderEntries(folder.Path());
        if (entry.Flag == TSaveFlag::JpegMode) canvas.JpegMode = entry.JpegMode;
        if (entry.Flag == TSaveFlag::Transparent) canvas.Transparent = entry.Transparent;
        // The limit is set in a child because a lowered hard limit cannot be raised again by an
        // ordinary process, and this one still has files to write for the next entries.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          const rlimit limit{64, 64};
          ::setrlimit(RLIMIT_FSIZE, &limit);
          std::string childError;
          // Expectations recorded in the child would be lost with its copy of memory, so the
          // outcome travels in the exit status. Leaving through _exit skips destructors and exit
          // handlers, so the child does not tear down the fixture it shares with the parent on
          // disk.
          const bool failed = !canvas.SaveToFile(name, childError);
          ::_exit(failed && canvas.FileName == path && canvas.Modified ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Writing past the limit raises SIGXFSZ, which by default kills the process. A normal exit
        // shows that the save saw a failed write and returned an error.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail, or changed the document's name or flag";
        EXPECT_EQ(ReadWholeFile(name), old);
        if (name != beside) {
          EXPECT_EQ(ReadWholeFile(beside), "the old picture");
        }
        EXPECT_EQ(FolderEntries(folder.Path()), before);
        std::filesystem::remove(name);
        // When both names are the same this second removal finds nothing, which
        // std::filesystem::remove reports as false and not as an error.
        std::filesystem::remove(beside);
      }
    }
  }
}
}  // namespace
