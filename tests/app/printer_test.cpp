// The printing program, run for real to a PDF file: one page, the name as the document's
// title, the picture fitted to the page with its aspect kept and centred; damaged input
// and wrong arguments fail with a message and write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/Oracle.h"
#include "common/PpmPixels.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace {

constexpr char kPrintProgram[] = GLINTSCRIBE_PRINT_PROGRAM;

// The bounding box of the pixels that are clearly red, on a page rendered by poppler.
struct RedBox {
  int left = 0, top = 0, right = -1, bottom = -1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

RedBox FindRed(const RgbPicture& page) {
  RedBox box{page.width, page.height, -1, -1};
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(page.rgb.data()) + 3 * (y * page.width + x);
      if (p[0] < 200 || p[1] > 60 || p[2] > 60) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  return box;
}

std::string RedBitmap(const TempFolder& folder, int width, int height) {
  TBitmap picture(width, height);
  picture.Canvas().Brush.Color = RGB(255, 0, 0);
  picture.Canvas().FillRect(TRect{0, 0, width, height});
  const std::string path = folder.File("plattenmaster.bmp");
  picture.SaveToFile(path);
  return path;
}

TEST(PrintingProgram, PrintsThePictureFittedAndCentredUnderItsName) {
  struct Case {
    int width, height;
    std::string name;
  };
  // A picture named like an option, ours or the toolkit's, is still a name.
  for (const Case& c : {Case{200, 100, "my \"cat\".bmp"}, Case{60, 300, "--help"}, Case{80, 80, "-style=x.bmp"},
                        Case{80, 40, "-platform"}, Case{40, 80, "-reverse"}, Case{50, 50, "-stylesheet=x.qss"}}) {
    TempFolder folder;
    const std::string pdf = folder.File("out.pdf");
    const ToolResult run = RunTool({kPrintProgram, "--pdf", pdf, RedBitmap(folder, c.width, c.height), c.name});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ToolResult info = RunTool({"/usr/bin/pdfinfo", pdf});
    EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Title:           " + c.name + "\n"), std::string::npos) << info.out;

    const ToolResult render = RunTool({"/usr/bin/pdftoppm", "-r", "36", pdf});
    const RgbPicture page = ParsePpm(render.out);
    ASSERT_GT(page.width, 0) << render.err;
    const RedBox red = FindRed(page);
    ASSERT_GT(red.Width(), 0);
    const double aspect = double(red.Width()) / red.Height();
    EXPECT_NEAR(aspect, double(c.width) / c.height, 0.05 * aspect) << c.width << "x" << c.height;
    // Fills the printable area along one side, and is centred both ways.
    EXPECT_TRUE(red.Width() > page.width * 0.8 || red.Height() > page.height * 0.8);
    EXPECT_NEAR(red.left, page.width - 1 - red.right, 3);
    EXPECT_NEAR(red.top, page.height - 1 - red.bottom, 3);
  }
}

TEST(PrintingProgram, RefusesDamagedPicturesAndWrongArguments) {
  TempFolder folder;
  WriteWholeFile(folder.File("broken.bmp"), "BM this is no picture");
  const std::string pdf = folder.File("out.pdf");
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {{"--pdf", pdf, folder.File("broken.bmp"), "name"}, 1, "Data corrupt"},
      {{"--pdf", pdf, folder.File("missing.bmp"), "name"}, 1, "File not found"},
      {{"--pdf", pdf, folder.File("broken.bmp")}, 2, "Usage"},
      {{}, 2, "Usage"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> command{kPrintProgram};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const ToolResult run = RunTool(command);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(pdf)) << c.message;
  }
  const ToolResult help = RunTool({kPrintProgram, "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--pdf OUT.pdf"), std::string::npos);
}

}  // namespace
