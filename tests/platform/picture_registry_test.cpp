// The registry of picture classes by extension and TPicture's loading through it.
#include <gtest/gtest.h>

#include "common/Oracle.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/FileExtension.h"
#include "platform/Icon.h"
#include "platform/PictureRegistry.h"

namespace {
// Remembers the file name it was handed while reading.
class TNameProbe : public TBitmap {
 public:
  // Static because the registry creates the probe itself, so the test reads the name from the
  // class and needs no instance.
  static inline std::string seen;
  // The stream is ignored. The name has to be set on the object before this call, or an empty one
  // would be recorded.
  void LoadFromStream(TStream&) override { seen = SourceFileName(); }
};
}  // namespace

TEST(PictureRegistry, ExtensionsAreTheLastComponentsUpperCased) {
  // Only a dot after the last slash counts, so folder.d/file has no extension, and a query tail is
  // cut off: pic.ppm?v=2 gives PPM.
  const std::pair<std::string, std::string> cases[] = {{"a/b/picture.bmp", "BMP"}, {"x.tar.Gz", "GZ"},
                                                       {"folder.d/file", ""},      {"noext", ""},
                                                       {"trailing.", ""},          {"pic.ppm?v=2", "PPM"}};
  for (const auto& [name, extension] : cases) EXPECT_EQ(FileExtensionOf(name, true), extension) << name;
}

TEST(PictureRegistry, RegisterReplaceAndUnregister) {
  EXPECT_NE(dynamic_cast<TBitmap*>(CreateGraphicForExtension(".bmp").get()), nullptr);
  EXPECT_NE(dynamic_cast<TIcon*>(CreateGraphicForExtension("ICO").get()), nullptr);
  EXPECT_EQ(CreateGraphicForExtension("probe"), nullptr);

  RegisterFileFormat<TNameProbe>("probe", "Probe");
  // One class under two extensions tells the two removals apart: UnregisterFileFormat drops a
  // single extension, UnregisterGraphicClass the ones left for that class.
  RegisterFileFormat<TNameProbe>("prb", "Probe");
  EXPECT_NE(dynamic_cast<TNameProbe*>(CreateGraphicForExtension("PROBE").get()), nullptr);
  bool listed = false;
  for (const auto& format : RegisteredFileFormats())
    listed |= format.Extension == "PRB" && format.Description == "Probe";
  EXPECT_TRUE(listed);

  UnregisterFileFormat("Prb");
  EXPECT_EQ(CreateGraphicForExtension("prb"), nullptr);
  UnregisterGraphicClass<TNameProbe>();
  EXPECT_EQ(CreateGraphicForExtension("probe"), nullptr);
  // TNameProbe derives from TBitmap, so removing it must match the exact class and leave the base
  // class registered.
  EXPECT_NE(CreateGraphicForExtension("bmp"), nullptr);
}

TEST(PictureRegistry, LoadFromFilePicksTheClassAndHandsItTheFileName) {
  TempFolder folder;
  RegisterFileFormat<TNameProbe>("probe", "Probe");
  WriteWholeFile(folder.File("one.probe"), "x");
  TPicture picture;
  picture.LoadFromFile(folder.File("one.probe"));
  EXPECT_EQ(TNameProbe::seen, folder.File("one.probe"));
  // The registry outlives the test, so the probe is taken out again for the tests that run after
  // it in the same process.
  UnregisterGraphicClass<TNameProbe>();

  // This file was never written, yet the error is the one for an unknown format: the extension is
  // looked up before the file matters. The next name has a known extension and fails because the
  // file is absent.
  EXPECT_THROW(picture.LoadFromFile(folder.File("one.unknown")), EInvalidGraphic);
  EXPECT_ANY_THROW(picture.LoadFromFile(folder.File("missing.bmp")));

  TBitmap bitmap(4, 3);
  bitmap.Canvas().SetPixel(1, 2, RGB(1, 2, 3));
  bitmap.SaveToFile(folder.File("small.BMP"));
  picture.LoadFromFile(folder.File("small.BMP"));
  auto* loaded = dynamic_cast<TBitmap*>(picture.Graphic());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Canvas().Pixel(1, 2), RGB(1, 2, 3));
}

TEST(PictureRegistry, IconsReadTheirLargestImageOntoWhite) {
  TempFolder folder;
  // The larger image comes second, so taking simply the first would give a width of 8. It is
  // transparent but for one blue point at 3,4.
  const ToolResult made = RunTool({"/usr/bin/convert", "-size", "8x8", "xc:red", "(", "-size", "16x16", "xc:none",
                                   "-fill", "blue", "-draw", "point 3,4", ")", folder.File("two.ico")});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  TPicture picture;
  picture.LoadFromFile(folder.File("two.ico"));
  auto* icon = dynamic_cast<TIcon*>(picture.Graphic());
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(icon->Width(), 16);
  EXPECT_EQ(icon->Bitmap().Canvas().Pixel(3, 4), RGB(0, 0, 255));
  // This pixel is transparent in the icon and shows the white it was laid onto.
  EXPECT_EQ(icon->Bitmap().Canvas().Pixel(0, 0), clWhite);

  // The extension is known here, so it is the content that gets refused.
  WriteWholeFile(folder.File("bad.ico"), "not an icon");
  EXPECT_THROW(picture.LoadFromFile(folder.File("bad.ico")), EInvalidGraphic);
}
