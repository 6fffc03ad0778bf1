// The store pictures built into the program: the content store holds the 87 example
// TextBrushes, each a record that loads and renders; the core store holds the splash picture.
#include <gtest/gtest.h>

#include <set>

#include "engine/TextBrush.h"
#include "platform/Bitmap.h"
#include "platform/Stream.h"
#include "shell/BuiltInStores.h"
#include "support/ZipBox.h"

namespace {

// Loads a store picture into a fresh box, as the program's unpacking does.
void LoadStore(const std::string& picture, TZipBox& box) {
  ASSERT_EQ(picture.substr(0, 2), "BM");
  TMemoryStream stream(picture);
  ASSERT_TRUE(box.LoadFromStream(stream, false)) << box.LastError;
}

std::string Extract(TZipBox& box, const TBoxItem* item) {
  TMemoryStream decoded;
  EXPECT_TRUE(box.ExtractToStream(item, decoded)) << box.LastError;
  return decoded.Bytes();
}

TEST(BuiltInStores, TheContentStoreHoldsTheExampleTextBrushesEachLoadingAndRendering) {
  TZipBox box;
  LoadStore(ContentStorePicture(), box);
  ASSERT_EQ(box.Count(), 87);
  std::set<std::string> names;
  for (int i = 0; i < box.Count(); ++i) {
    const TBoxItem* item = box.Items(i);
    SCOPED_TRACE(item->pName);
    EXPECT_TRUE(names.insert(item->pName).second);
    EXPECT_EQ(item->pPath, "tbh\\");
    EXPECT_EQ(item->pM, kZlibItem);
    const std::string record = Extract(box, item);
    ASSERT_EQ(record.size(), size_t{kTextBrushRecordSize});
    TTextBrush brush;
    brush.SetAutoRender(false);
    ASSERT_TRUE(brush.LoadFromBuffer(record)) << brush.StatusText();
    brush.SetText("Abc");
    brush.Render();
    EXPECT_GT(brush.Bitmap().Width(), brush.Margin());
    EXPECT_GT(brush.Bitmap().Height(), 0);
  }
}

TEST(BuiltInStores, TheCoreStoreHoldsTheSplashPicture) {
  TZipBox box;
  LoadStore(CoreStorePicture(), box);
  const int index = box.IndexOf("A.BMP", "");
  ASSERT_GE(index, 0);
  TMemoryStream splash(Extract(box, box.Items(index)));
  TBitmap picture;
  picture.LoadFromStream(splash);
  EXPECT_EQ(picture.Width(), 438);
  EXPECT_EQ(picture.Height(), 239);
}

}  // namespace
