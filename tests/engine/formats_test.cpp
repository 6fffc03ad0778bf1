// The registration of the picture classes at start-up: every extension of the main window's
// list, GIF among them, gets its class and English description, nothing else is added, and a description is
// translated only where it is shown. The program's own formats also get their translated
// description as the type name of their files in the file dialogs.
#include "engine/Formats.h"

#include <gtest/gtest.h>

#include "engine/TextBrushViewer.h"
#include "formats/HTMLSignature.h"
#include "formats/OptimisedImage.h"
#include "formats/PortablePixelmap.h"
#include "formats/TextPicture.h"
#include "formats/XBitmap.h"
#include "formats/gif/GifPicture.h"
#include "platform/Bitmap.h"
#include "platform/Icon.h"
#include "platform/Jpeg.h"
#include "platform/PictureRegistry.h"
#include "support/Language.h"

namespace {
// Tells whether the extension yields an object whose dynamic type is exactly Graphic; an instance
// of a class derived from Graphic would not count.
template <typename Graphic>
bool Creates(const std::string& extension) {
  const std::unique_ptr<TGraphic> graphic = CreateGraphicForExtension(extension);
  // The null test must come first, because typeid on a dereferenced null pointer throws
  // std::bad_typeid.
  return graphic && typeid(*graphic) == typeid(Graphic);
}

class FormatsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_GE(Language()->AddTranslation("Portable Pixelmap", "Tragbares Pixelbild"), 0);
    ASSERT_GE(Language()->AddTranslation("Text Picture", "Textbild"), 0);
    RegisterPictureFormats();
  }
};

// The type name registered for the extension; "" when it has none or is not registered.
std::string TypeNameOf(const std::string& extension) {
  for (const TFileFormat& format : RegisteredFileFormats())
    if (format.Extension == extension) return format.TypeName;
  return "";
}

// Only the formats that the desktop has no name for carry a type name: the desktop names
// bitmaps, JPEGs, icons, the portable formats, X bitmaps, HTML pages and GIFs itself.
TEST_F(FormatsTest, EveryExtensionGetsItsClassAndEnglishDescription) {
  struct Case {
    const char* extension;
    const char* description;
    bool (*creates)(const std::string&);
    const char* typeName = "";
  };
  const Case cases[] = {
      {"BMP", "Bitmap", Creates<TBitmap>},
      {"JPG", "Jpeg", Creates<TJPEGImage>},
      {"ICO", "Windows Icon", Creates<TIcon>},
      {"PPM", "Portable Pixelmap", Creates<TPortablePixelmap>},
      {"PGM", "Portable Graymap", Creates<TPortablePixelmap>},
      {"PBM", "Portable Bitmap", Creates<TPortablePixelmap>},
      {"XBM", "X Bitmap", Creates<TXBitmap>},
      {"GSP", "Text Picture", Creates<TTextPicture>, "Textbild"},
      {"OMI", "Optimised Multiformat Image", Creates<TOptimisedImage>, "Optimised Multiformat Image"},
      {"HTM", "Signature", Creates<THTMLSignature>},
      {"HTML", "Signature", Creates<THTMLSignature>},
      {"GIF", "GIF", Creates<TGifPicture>},
      {"TBH", "TextBrush", Creates<TTextBrushViewer>, "TextBrush"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    EXPECT_TRUE(c.creates(c.extension));
    EXPECT_EQ(FileFormatDescription(c.extension), c.description);
    EXPECT_EQ(TypeNameOf(c.extension), c.typeName);
  }
  EXPECT_EQ(TypeNameOf("JPEG"), "");
  for (const char* absent : {"WMF", "EMF"}) {
    EXPECT_EQ(CreateGraphicForExtension(absent), nullptr) << absent;
    EXPECT_EQ(DescriptionOf(absent), "") << absent;
  }
}

TEST_F(FormatsTest, DescriptionsAreTranslatedWhereTheyAreShown) {
  EXPECT_EQ(FileFormatDescription("PPM"), "Portable Pixelmap");
  // The lookup for display takes a leading dot and lower case; PGM below has no translation added
  // here and falls back to English.
  EXPECT_EQ(DescriptionOf(".ppm"), "Tragbares Pixelbild");
  EXPECT_EQ(DescriptionOf("PGM"), "Portable Graymap");
}
}  // namespace
