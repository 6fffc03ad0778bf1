// The packed file store: item records of each value type and what ends a store, the two
// loading passes, the lookup, decoding, and extraction into folders (names that would leave
// the folder refused, existing files kept, failed items leaving no file).
#include "support/ZipBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/Oracle.h"
#include "support/Blocks.h"
#include "support/ZipHandler.h"

namespace fs = std::filesystem;

namespace {

// Builds packed stores byte by byte and checks how the box reads, finds, decodes and extracts
// their items. The helpers stack up: values make property entries, properties make a record, and
// records in a row make a store, which may sit inside a bitmap. Load and Extract pass such bytes
// through memory streams, while the fixture at the end writes to a temporary folder. Since the
// records are spelled out here and not saved by the box, a change to the format it reads shows up
// as a failing test.
std::string LE(uint32_t value, int size) {
  std::string out;
  for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// The length takes a single byte, so this form holds at most 255 bytes; longer texts need
// LongText.
std::string Short(const std::string& text) { return static_cast<char>(text.size()) + text; }

// Property entries, spelled byte by byte.
std::string Int8(const std::string& name, int8_t v) { return Short(name) + '\x02' + LE(static_cast<uint8_t>(v), 1); }
std::string Int16(const std::string& name, int16_t v) { return Short(name) + '\x03' + LE(static_cast<uint16_t>(v), 2); }
std::string Int32(const std::string& name, int32_t v) { return Short(name) + '\x04' + LE(static_cast<uint32_t>(v), 4); }
std::string Text(const std::string& name, const std::string& v) { return Short(name) + '\x06' + Short(v); }
// The length is four bytes, lowest byte first, which lets item data be of any size used here.
std::string LongText(const std::string& name, const std::string& v) {
  return Short(name) + '\x0C' + LE(static_cast<uint32_t>(v.size()), 4) + v;
}

// The signature is followed by the class name and an empty object name. The first of the two
// closing zero bytes ends the properties, the second the list of children.
std::string Record(const std::string& properties) {
  return std::string("TPF0") + Short("TBoxItem") + Short("") + properties + std::string(2, '\0');
}

// A well-formed item record.
std::string Item(const std::string& name, const std::string& path, const std::string& bytes, int method = 0,
                 int32_t size = -1) {
  // The size defaults to the length of the bytes, which is right for stored items. For packed data
  // the caller passes the size to declare for the unpacked bytes.
  const int32_t declared = size >= 0 ? size : static_cast<int32_t>(bytes.size());
  std::string properties = Text("pName", name);
  // An item without a path has no pPath entry at all, rather than an empty one.
  if (!path.empty()) properties += Text("pPath", path);
  properties += Int32("pSize", declared) + Int32("pSizeB", static_cast<int32_t>(bytes.size())) +
                Int8("pM", static_cast<int8_t>(method)) + LongText("pD", bytes);
  return Record(properties);
}

// The text is taken by value because CompressText works on it in place.
std::string Zlib(std::string bytes) {
  std::string error;
  EXPECT_TRUE(CompressText(bytes, error, kBareText));
  return bytes;
}

// A store of the given records inside the pixel bytes of a BMP stream, 154 bytes in.
std::string InBitmap(const std::string& store) {
  std::string bmp = "BM" + std::string(152, '\x11') + store + std::string(40, '\0');
  return bmp;
}

// Every call makes a new stream that is read from its start. Unless append is set, the box's
// earlier items are replaced.
bool Load(TZipBox& box, const std::string& bytes, bool append = false) {
  TMemoryStream stream(bytes);
  return box.LoadFromStream(stream, append);
}

std::string Extract(TZipBox& box, int index) {
  TMemoryStream out;
  EXPECT_TRUE(box.ExtractToStream(box.Items(index), out)) << box.LastError;
  return out.Bytes();
}

// Each record stands between two good ones. If it can be read, all three items arrive; if not, the
// store ends there, so only the first is kept and the good one behind it is not reached. The load
// still counts as a success.
TEST(ZipBoxRecords, EachValueTypeAndWhatEndsTheStore) {
  const std::string before = Item("first", "", "1");
  const std::string after = Item("last", "", "2");
  struct Case {
    const char* what;
    std::string record;
    bool readable;
    int32_t size;
    std::string data;
  };
  // Too long for the one-byte length, so the data must use the long form.
  const std::string long300(300, 'x');
  // Properties left out read as 0 or as empty text. An 8-bit -5 keeps its sign, and a method of
  // 300 is refused because it exceeds a byte. The record cut to 20 bytes holds 4 for the
  // signature, 9 for the class name, 1 for the empty name and 6 for "pName". The next record's "T"
  // therefore stands where the value type belongs.
  const Case cases[] = {
      {"8-bit size", Record(Text("pName", "m") + Int8("pSize", -5) + Text("pD", "ab")), true, -5, "ab"},
      {"16-bit size", Record(Text("pName", "m") + Int16("pSize", 0x1234)), true, 0x1234, ""},
      {"32-bit size", Record(Text("pName", "m") + Int32("pSize", 0x12345678)), true, 0x12345678, ""},
      {"long data", Record(Text("pName", "m") + LongText("pD", long300)), true, 0, long300},
      {"long name", Record(LongText("pName", "m") + Int16("pM", 0)), true, 0, ""},
      {"no properties", Record(""), true, 0, ""},
      {"other signature", "TPF1" + Record("").substr(4), false, 0, ""},
      {"unknown property", Record(Text("pName", "m") + Int8("pX", 1)), false, 0, ""},
      {"integer for a text", Record(Int8("pName", 1)), false, 0, ""},
      {"text for an integer", Record(Text("pSize", "1")), false, 0, ""},
      {"unknown value type", Record(Short("pSize") + '\x05' + LE(1, 4)), false, 0, ""},
      {"method beyond a byte", Record(Int16("pM", 300)), false, 0, ""},
      {"no end of children", Record("").substr(0, Record("").size() - 1) + '\x01', false, 0, ""},
      {"length beyond the data",
       std::string("TPF0") + Short("TBoxItem") + Short("") + Short("pD") + '\x0C' + LE(0x7FFFFFF0, 4) + "abc", false, 0,
       ""},
      {"cut short", Record(Text("pName", "m")).substr(0, 20), false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TZipBox box;
    EXPECT_TRUE(Load(box, before + c.record + after));
    // A wrong count ends the test, since the items at 1 and 2 are read below.
    ASSERT_EQ(box.Count(), c.readable ? 3 : 1);
    if (!c.readable) continue;
    EXPECT_EQ(box.Items(1)->pSize, c.size);
    EXPECT_EQ(box.Items(1)->pD, c.data);
    EXPECT_EQ(box.Items(2)->pName, "last");
  }
}

TEST(ZipBoxLoad, FindsTheStoreAtTheStartOrInsideABitmap) {
  const std::string store = Item("a.bmp", "", "one") + Item("b", "tbh\\", "two");
  TZipBox box;
  EXPECT_TRUE(Load(box, store));
  EXPECT_EQ(box.Count(), 2);
  EXPECT_TRUE(Load(box, InBitmap(store)));
  EXPECT_EQ(box.Count(), 2) << "a load without append replaces the items";
  EXPECT_EQ(box.Items(1)->pPath, "tbh\\");
  EXPECT_EQ(box.Phase, TZipBox::kPhaseLoading);
  // After loading two items, the index rests on the last one.
  EXPECT_EQ(box.ItemIndex, 1);

  // A load that finds no store still empties the box when append is not set.
  EXPECT_FALSE(Load(box, InBitmap("")));
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_FALSE(Load(box, ""));

  // A stream positioned past some leading bytes loads from there.
  TMemoryStream stream("xyz" + store);
  // Skips the three leading bytes; loading begins at the stream's position, not at its start.
  stream.Seek(3);
  EXPECT_TRUE(box.LoadFromStream(stream, false));
  EXPECT_EQ(box.Count(), 2);
  // With append set, the new item joins the two already there.
  EXPECT_TRUE(Load(box, Item("c", "", ""), true));
  EXPECT_EQ(box.Count(), 3);
}

TEST(ZipBoxLoad, AFullBoxEndsTheLoadAsAFailure) {
  std::string store;
  // The loop runs up to and including the limit, so the store holds one item too many. The load
  // reports failure, but the items that fitted stay.
  for (int i = 0; i <= TZipBox::kMaxItems; ++i) store += Item("n" + std::to_string(i), "", "");
  TZipBox box;
  EXPECT_FALSE(Load(box, store));
  EXPECT_EQ(box.Count(), TZipBox::kMaxItems);
  EXPECT_EQ(box.LastError, "Capacity reached");
}

// The first two names and paths differ only in case and so mean one item, whose data is the later
// one's. The third has no path and stays a separate item.
TEST(ZipBoxLoad, TheLaterOfTwoItemsOfOneNameAndPathWins) {
  TZipBox box;
  EXPECT_TRUE(
      Load(box, Item("Same.tbh", "tbh\\", "old") + Item("SAME.TBH", "TBH\\", "new") + Item("same.tbh", "", "flat")));
  ASSERT_EQ(box.Count(), 2);
  EXPECT_EQ(box.Items(0)->pD, "new");
  EXPECT_EQ(box.Items(1)->pD, "flat");
}

// "*" as the path matches items in every folder, whereas an empty path matches only items without
// one. An empty name finds nothing even with "*".
TEST(ZipBoxIndexOf, NamesAndPathsCompareWithoutCase) {
  TZipBox box;
  ASSERT_TRUE(Load(box, Item("A.bmp", "", "") + Item("x.tbh", "tbh\\", "")));
  EXPECT_EQ(box.IndexOf("A.BMP", ""), 0);
  EXPECT_EQ(box.IndexOf("a.BmP", ""), 0);
  EXPECT_EQ(box.IndexOf("X.TBH", "TBH\\"), 1);
  EXPECT_EQ(box.IndexOf("X.TBH", ""), -1);
  EXPECT_EQ(box.IndexOf("x.tbh", "*"), 1);
  EXPECT_EQ(box.IndexOf("", "*"), -1);
  EXPECT_EQ(box.IndexOf("A.bm", ""), -1);
  EXPECT_EQ(box.IndexOfItem(box.Items(1)), 1);
  // An index past the end gives a null pointer.
  EXPECT_EQ(box.Items(2), nullptr);
}

TEST(ZipBoxItems, AddRemoveAndDeleteKeepOwnershipClear) {
  TZipBox box;
  auto item = std::make_unique<TBoxItem>();
  item->pName = "one";
  TBoxItem* raw = item.get();
  EXPECT_TRUE(box.Add(item));
  // Add takes the pointer by reference and empties it on success, which shows that the box now
  // owns the item.
  EXPECT_EQ(item, nullptr);
  // A second owner of an object that the box already holds, made only to offer it again. After the
  // refusal it must let go without deleting, or the item would be destroyed twice.
  std::unique_ptr<TBoxItem> again(raw);
  EXPECT_FALSE(box.Add(again)) << "the same object twice";
  again.release();
  std::unique_ptr<TBoxItem> out = box.Remove(raw);
  EXPECT_EQ(out.get(), raw);
  EXPECT_TRUE(box.IsEmpty());
  // The item is no longer in the box, but it is still alive in out, so raw may be used here and in
  // the calls below.
  EXPECT_EQ(box.Remove(raw), nullptr);
  EXPECT_TRUE(box.Add(out));
  EXPECT_TRUE(box.Delete(raw));
  // Deleting a null pointer counts as success.
  EXPECT_TRUE(box.Delete(nullptr));
  EXPECT_EQ(box.Count(), 0);
}

TEST(ZipBoxDecode, StoredZlibAndRefusedEncodings) {
  // The length of 10 is given because the text holds zero bytes, the first of which would
  // otherwise end it. With 5000 letters behind it the whole is 5010 bytes, the size declared for
  // the zlib item.
  const std::string bytes = std::string("\x00\xFFpicture\x00", 10) + std::string(5000, 'q');
  TZipBox box;
  // The "longer" item declares 5009 bytes, one fewer than it unpacks to, and "huge" declares the
  // largest 32-bit size for no data at all. Both must be refused, each with its own error.
  ASSERT_TRUE(Load(box, Item("stored", "", bytes, 0) + Item("zlib", "", Zlib(bytes), 1, 5010) +
                            Item("method2", "", bytes, 2) + Item("bad", "", "not zlib at all", 1, 100) +
                            Item("longer", "", Zlib(bytes), 1, 5009) + Item("huge", "", Zlib(""), 1, 0x7FFFFFFF) +
                            Item("cut", "", Zlib(bytes).substr(0, 30), 1, 5010)));
  EXPECT_EQ(Extract(box, 0), bytes);
  EXPECT_EQ(Extract(box, 1), bytes);
  const std::string cut = Extract(box, 6);
  EXPECT_EQ(cut, bytes.substr(0, cut.size())) << "a stream cut short gives what it holds";

  struct Refused {
    int index;
    const char* error;
  };
  for (const Refused& r : {Refused{2, "Unsupported encoding"}, Refused{3, "Out of memory"}, Refused{4, "Data corrupt"},
                           Refused{5, "Out of memory"}}) {
    SCOPED_TRACE(r.index);
    // The stream already holds text and stands at its end, so any byte written before the refusal
    // would show.
    TMemoryStream out("kept");
    out.Seek(4);
    EXPECT_FALSE(box.ExtractToStream(box.Items(r.index), out));
    EXPECT_EQ(box.LastError, r.error);
    EXPECT_EQ(out.Bytes(), "kept");
  }
  TMemoryStream out("head");
  out.Seek(4);
  ASSERT_TRUE(box.ExtractToStream(box.Items(0), out));
  EXPECT_EQ(out.Bytes(), "head" + bytes) << "decoded bytes are appended at the position";
  EXPECT_FALSE(box.ExtractToStream(nullptr, out));
}

// Extraction goes to the folder "out" inside the temporary one, not to the temporary folder
// itself, so a file written one level too high can be noticed. googletest makes a new folder and a
// new box for each test.
class ZipBoxExtract : public ::testing::Test {
 protected:
  std::string Folder() const { return temp.File("out") + "/"; }
  void SetUp() override { fs::create_directory(temp.File("out")); }
  TempFolder temp;
  TZipBox box;
};

TEST_F(ZipBoxExtract, FlatKeepsExistingFilesAndReportsProgressBeforeEachItem) {
  std::string store;
  // The declared size of 64 is more than any of these short texts unpacks to. A size that is too
  // large is accepted, and the files get just the real bytes.
  for (int i = 0; i < 87; ++i)
    store += Item("b" + std::to_string(i) + ".tbh", "tbh\\", Zlib("brush " + std::to_string(i)), 1, 64);
  ASSERT_TRUE(Load(box, InBitmap(store)));
  WriteWholeFile(Folder() + "b3.tbh", "the user's own");
  std::vector<int> percents;
  // The callback notes the percentage at the moment of each call.
  box.OnProgress = [&](TObject*) { percents.push_back(box.Percent); };

  // The folder is given without a closing slash here and with one further down; both work. Paths
  // are off, so every file lands directly in the folder.
  EXPECT_TRUE(box.ExtractRange(0, box.Count() - 1, temp.File("out"), false, false)) << box.LastError;
  EXPECT_EQ(ReadWholeFile(Folder() + "b3.tbh"), "the user's own");
  EXPECT_EQ(ReadWholeFile(Folder() + "b86.tbh"), "brush 86");
  EXPECT_FALSE(fs::exists(Folder() + "tbh"));
  // One report for each item, including b3, whose existing file is kept. The values are whole
  // percents rounded down: item 1 of 87 gives 1, item 2 gives 2 and the last gives 100.
  ASSERT_EQ(percents.size(), 87u);
  EXPECT_EQ(percents[0], 1);
  EXPECT_EQ(percents[1], 2);
  EXPECT_EQ(percents[86], 100);
  EXPECT_EQ(box.Phase, TZipBox::kPhaseExtracting);

  EXPECT_TRUE(box.ExtractRange(3, 3, Folder(), false, true));
  EXPECT_EQ(ReadWholeFile(Folder() + "b3.tbh"), "brush 3") << "overwrite replaces";
}

// Every extraction that succeeds leaves no error text behind, whichever step set one last.
TEST_F(ZipBoxExtract, SuccessLeavesNoErrorText) {
  ASSERT_TRUE(Load(box, Item("stored", "", "S") + Item("packed", "", Zlib("packed bytes"), 1, 64)));
  const std::pair<const char*, std::function<bool()>> cases[] = {
      {"stored to a stream",
       [&] {
         TMemoryStream out;
         return box.ExtractToStream(box.Items(0), out);
       }},
      {"packed to a stream",
       [&] {
         TMemoryStream out;
         return box.ExtractToStream(box.Items(1), out);
       }},
      {"to a file", [&] { return box.ExtractToFile(box.Items(1), Folder() + "packed", true); }},
      {"a kept file", [&] { return box.ExtractToFile(box.Items(1), Folder() + "packed", false); }},
      {"a range", [&] { return box.ExtractRange(0, 1, Folder(), false, true); }},
      {"an empty range", [&] { return box.ExtractRange(1, 0, Folder(), false, true); }},
  };
  for (const auto& [name, extract] : cases) {
    box.LastError = "Out of memory";
    EXPECT_TRUE(extract()) << name;
    EXPECT_EQ(box.LastError, "") << name;
  }
  EXPECT_EQ(ReadWholeFile(Folder() + "packed"), "packed bytes");
}

TEST_F(ZipBoxExtract, WithPathsIntoSubFoldersAndRangesLimitedToTheBox) {
  ASSERT_TRUE(Load(box, Item("a", "", "A") + Item("b", "tbh\\deep\\", "B") + Item("c", "tbh\\", "C")));
  // A range whose end lies before its start does nothing and succeeds.
  EXPECT_TRUE(box.ExtractRange(2, 1, Folder(), true, false));
  EXPECT_TRUE(fs::is_empty(Folder()));
  // The end of 500 is cut to the last item. Starting at 1 leaves out "a", and the backslashes in
  // the stored paths become nested folders.
  EXPECT_TRUE(box.ExtractRange(1, 500, Folder(), true, false));
  EXPECT_FALSE(fs::exists(Folder() + "a"));
  EXPECT_EQ(ReadWholeFile(Folder() + "tbh/deep/b"), "B");
  EXPECT_EQ(ReadWholeFile(Folder() + "tbh/c"), "C");

  // Folders below the target are created as needed, but the target itself must exist and is not
  // made.
  EXPECT_FALSE(box.ExtractRange(0, 2, temp.File("missing"), true, false));
  EXPECT_EQ(box.LastError, "Path not found");
  EXPECT_FALSE(fs::exists(temp.File("missing")));
  box.Clear();
  EXPECT_FALSE(box.ExtractRange(0, 2, Folder(), true, false));
  EXPECT_EQ(box.LastError, "Empty");
}

// A harmless item stands before each bad one. The folder staying empty shows that all names of the
// range are checked before the first file is written.
TEST_F(ZipBoxExtract, NamesThatCouldLeaveTheFolderAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    const char* path;
    bool usePaths;
  };
  // A name may hold no separator of either kind, even when paths are off. A path may not start
  // with a separator, contain ".." or have an empty part between two separators.
  const Case refused[] = {
      {"../escape", "", false}, {"..", "", false},    {".", "", false},        {"a/b", "", false},
      {"a\\b", "", false},      {"", "", false},      {"x", "..\\", true},     {"x", "\\abs\\", true},
      {"x", "a\\..\\", true},   {"x", "a/../", true}, {"x", "a\\\\b\\", true}, {"x", "/etc\\", true},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(std::string(c.name) + " in " + c.path);
    ASSERT_TRUE(Load(box, Item("fine", "", "ok") + Item(c.name, c.path, "bad")));
    EXPECT_FALSE(box.ExtractRange(0, 1, Folder(), c.usePaths, true));
    EXPECT_EQ(box.LastError, "Bad filename");
    EXPECT_TRUE(fs::is_empty(Folder()));
    // The only entry beside the target would be a file that got out; one entry means just "out"
    // itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
  }
  // A path that is not used cannot lead anywhere.
  ASSERT_TRUE(Load(box, Item("x", "..\\", "flat")));
  EXPECT_TRUE(box.ExtractRange(0, 0, Folder(), false, false));
  EXPECT_EQ(ReadWholeFile(Folder() + "x"), "flat");
}

// Files written before the failing item stay, the failing one leaves nothing, and the items after
// it are not tried.
TEST_F(ZipBoxExtract, AnItemThatFailsLeavesNoFileAndEndsTheRange) {
  ASSERT_TRUE(Load(box, Item("good", "", "G") + Item("broken", "", "not zlib", 1, 50) + Item("after", "", "A")));
  WriteWholeFile(Folder() + "kept", "old");
  EXPECT_FALSE(box.ExtractRange(0, 2, Folder(), false, false));
  EXPECT_EQ(box.LastError, "Out of memory");
  EXPECT_EQ(ReadWholeFile(Folder() + "good"), "G");
  EXPECT_FALSE(fs::exists(Folder() + "broken"));
  EXPECT_FALSE(fs::exists(Folder() + "after"));

  // A folder standing where the file goes: the write fails and leaves nothing beside it.
  fs::create_directory(Folder() + "a");
  ASSERT_TRUE(Load(box, Item("a", "", "A")));
  EXPECT_FALSE(box.ExtractToFile(box.Items(0), Folder() + "a", true));
  EXPECT_EQ(box.LastError, "File in use");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Folder())) names.push_back(entry.path().filename().string());
  // A folder lists its entries in no fixed order, so the names are sorted before the comparison.
  // The list has to match exactly, so a leftover temporary file would fail it.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "good", "kept"}));
}

TEST(ZipBoxAccessor, OneBoxAndOneInflater) {
  ASSERT_NE(ZipBox(), nullptr);
  EXPECT_EQ(ZipBox(), ZipBox());
  // Holds only while nothing has been loaded into the shared box; the tests above all use boxes of
  // their own.
  EXPECT_EQ(ZipBox()->ItemIndex, -1);
  ASSERT_NE(ZipHandler(), nullptr);
  EXPECT_EQ(ZipHandler(), ZipHandler());
}

}  // namespace
