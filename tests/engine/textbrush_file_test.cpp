// The TextBrush record: the number codec, the record byte for byte, every way a load can
// fail (and that it then changes nothing), round trips through files and streams, the Font
// record's style bits and the ".tbh" viewer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>

#include "common/Oracle.h"
#include "engine/FontHandler.h"
#include "engine/NumberCodec.h"
#include "engine/RecordHeader.h"
#include "engine/TextBrush.h"
#include "engine/TextBrushViewer.h"
#include "platform/Canvas.h"
#include "platform/PictureRegistry.h"
#include "platform/Stream.h"

namespace {
// Takes ints because a value above 127 in a list of signed chars would be a narrowing error; the
// cast keeps the low byte. Appending one by one also keeps zero bytes, at which a string literal
// would end.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

// The default TextBrush record as the byte table describes it, padded to 387 bytes.
std::string DefaultRecord() {
  // The header is 53 bytes long and the brush fields 16, so the font header starts at 69, its
  // fields at 121 and the face name at 131. With "Arial" the record uses 136 bytes; the offsets in
  // the tests below rest on this layout.
  std::string record = "\x07TextBrush\x06" + std::string(kRecordNotice) + "\x05";
  record += Bytes({255, 134});           // rotation 0
  record += Bytes({4, 10});              // horizontal; depth 10
  record += Bytes({14, 135, 14, 135});   // steps 1 and 1
  record += Bytes({90, 241, 223, 78});   // face RGB(255, 0, 255)
  record += Bytes({90, 242, 249, 247});  // depth colour RGB(0, 255, 255)
  // The literal is split after "\x07" because F is a hex digit: written in one piece, the escape
  // would swallow it and read as \x07F.
  record +=
      "\x07"
      "FontFile\x06" +
      std::string(kRecordNotice) + "\x05";
  record += Bytes({0, DEFAULT_CHARSET});  // no style
  record += Bytes({89, 198, 135, 203});   // 24 pt
  record += Bytes({14, 14, 14, 14});      // the window text colour, below the range: the lowest value
  record += "Arial";
  // Zeros fill the 251 bytes after "Arial", so the record has the same size whatever the length of
  // the face name.
  record.resize(kTextBrushRecordSize, '\0');
  return record;
}

// The caller owns the brush and wraps it in a unique_ptr. Automatic rendering is off, so a change
// leaves the brush dirty until Render() is called, which is what the Dirty() checks below depend
// on.
TTextBrush* NewBrush() {
  auto* brush = new TTextBrush;
  brush->SetAutoRender(false);
  return brush;
}

// A brush unlike the default in every stored field.
void MakeUnusual(TTextBrush& brush) {
  // The values reach for the edges of their encoding: negative numbers for the rotation and one
  // step, and a depth of 200, which is stored in a single byte and would turn negative if read
  // back as a signed char.
  brush.SetRotation(-90);
  brush.SetOptionBits(3);
  brush.SetDepth(200);
  brush.SetStepX(-1000);
  brush.SetStepY(1000);
  brush.SetColors(RGB(1, 2, 3), RGB(250, 251, 252));
  brush.Font().SetName("Times New Roman");
  brush.Font().SetSize(13);
  brush.Font().SetStyle(fsBold | fsUnderline);
  brush.Font().SetCharset(0);
  brush.Font().SetColor(RGB(7, 8, 9));
}

// Compares the settings that the record stores. Name, file name, and the modified and dirty flags
// are left out because a load sets them by rules of its own; the tests check those separately.
void ExpectSameSettings(TTextBrush& a, TTextBrush& b) {
  EXPECT_EQ(a.Rotation(), b.Rotation());
  EXPECT_EQ(a.GetOptionBits(), b.GetOptionBits());
  EXPECT_EQ(a.Depth(), b.Depth());
  EXPECT_EQ(a.StepX(), b.StepX());
  EXPECT_EQ(a.StepY(), b.StepY());
  EXPECT_EQ(a.FaceColor(), b.FaceColor());
  EXPECT_EQ(a.DepthColor(), b.DepthColor());
  EXPECT_EQ(a.Font().Name(), b.Font().Name());
  EXPECT_EQ(a.Font().Size(), b.Font().Size());
  EXPECT_EQ(a.Font().Style(), b.Font().Style());
  EXPECT_EQ(a.Font().Charset(), b.Font().Charset());
  EXPECT_EQ(a.Font().Color(), b.Font().Color());
}
}  // namespace

// Each byte is a base 242 digit plus 14, the low digit first, and the sum is shifted by 29281. For
// 0 the bytes 255 and 134 are the digits 241 and 120: 241 + 120 * 242 = 29281, less 29281 gives 0.
// Two digits of 241 make 58563, hence the upper limit of 29282.
TEST(NumberCodec, TwoCharactersCoverTheirRangeAndClampBeyondIt) {
  struct Case {
    int value;
    std::string bytes;
    int readBack;
  };
  const Case cases[] = {
      {0, Bytes({255, 134}), 0},
      {1, Bytes({14, 135}), 1},
      {-29281, Bytes({14, 14}), -29281},
      {29282, Bytes({255, 255}), 29282},
      {40000, Bytes({255, 255}), 29282},
      {-40000, Bytes({14, 14}), -29281},
      {INT32_MIN, Bytes({14, 14}), -29281},
      {INT32_MAX, Bytes({255, 255}), 29282},
      {-1, Bytes({254, 134}), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(EncodeNumber2(c.value), c.bytes);
    EXPECT_EQ(DecodeNumber2(c.bytes), c.readBack);
  }
  // Input shorter than two characters decodes to 0 instead of being read past its end.
  EXPECT_EQ(DecodeNumber2(""), 0);
  EXPECT_EQ(DecodeNumber2("x"), 0);
  EXPECT_EQ(DecodeNumber2(Bytes({0, 0})), -14 - 14 * 242 - 29281);  // digits below 14 still decode
}

// Here the high digit comes first, and the shift is 1073741823. For 24 the digits are 75, 184, 121
// and 189, which add up to 1073741847. The upper limit comes from the sum before the shift: 165,
// 141, 15, 103 give exactly 2147483647, so larger digits, though valid bytes, no longer fit a
// 32-bit int.
TEST(NumberCodec, FourCharactersCoverTheirRangeAndClampBeyondIt) {
  struct Case {
    int value;
    std::string bytes;
    int readBack;
  };
  const Case cases[] = {
      {0, Bytes({89, 198, 135, 179}), 0},
      {24, Bytes({89, 198, 135, 203}), 24},
      {RGB(255, 0, 255), Bytes({90, 241, 223, 78}), RGB(255, 0, 255)},
      {-1073741823, Bytes({14, 14, 14, 14}), -1073741823},
      {1073741824, Bytes({165, 141, 15, 103}), 1073741824},
      {INT32_MIN, Bytes({14, 14, 14, 14}), -1073741823},
      {INT32_MAX, Bytes({165, 141, 15, 103}), 1073741824},
      {clWindowText, Bytes({14, 14, 14, 14}), -1073741823},  // a system colour lies below the range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(EncodeNumber4(c.value), c.bytes);
    EXPECT_EQ(DecodeNumber4(c.bytes), c.readBack);
  }
  EXPECT_EQ(DecodeNumber4(Bytes({255, 255, 255, 255})), 0);  // beyond the Integer range
  // Too few characters give 0 as well, the same result as for a sum that is too large, so a caller
  // cannot tell either from a stored 0.
  EXPECT_EQ(DecodeNumber4("abc"), 0);
  EXPECT_EQ(DecodeNumber4(""), 0);
}

TEST(TextBrushRecord, DefaultBrushWritesTheGoldenRecord) {
  std::unique_ptr<TTextBrush> brush(NewBrush());
  const std::string record = brush->SaveToString();
  // SaveToString gives the record without padding, 131 bytes and the five letters of "Arial";
  // SaveToBuffer below fills it up to 387.
  EXPECT_EQ(record.size(), 136u);
  EXPECT_FALSE(brush->Modified());
  std::string buffer;
  ASSERT_TRUE(brush->SaveToBuffer(buffer));
  EXPECT_EQ(buffer, DefaultRecord());

  TMemoryStream stream("prefix");
  // A new memory stream stands at position 0, so without this step the record would overwrite the
  // prefix. The check below then shows that saving starts at the current position and leaves
  // earlier bytes alone.
  stream.Seek(6);
  ASSERT_TRUE(brush->SaveToStream(stream));
  EXPECT_EQ(brush->Status(), 0);
  EXPECT_EQ(stream.Bytes(), "prefix" + DefaultRecord());
}

TEST(TextBrushRecord, LongFaceNameIsCutAtTheRecordEnd) {
  std::unique_ptr<TTextBrush> brush(NewBrush());
  brush->Font().SetName(std::string(300, 'N'));
  std::string buffer;
  ASSERT_TRUE(brush->SaveToBuffer(buffer));
  EXPECT_EQ(buffer.size(), 387u);
  // The name starts at byte 131, which leaves 387 - 131 = 256 characters for it. A name that fills
  // this space has no closing zero, so the load below must also stop at the end of the record.
  EXPECT_EQ(buffer.substr(131), std::string(256, 'N'));
  std::unique_ptr<TTextBrush> loaded(NewBrush());
  ASSERT_TRUE(loaded->LoadFromBuffer(buffer));
  EXPECT_EQ(loaded->Font().Name(), std::string(256, 'N'));
}

TEST(TextBrushRecord, EveryDamagedRecordFailsWithItsStatusAndChangesNothing) {
  const std::string good = DefaultRecord();
  std::string wrongHeader = good;
  // Byte 20 lies in the notice, which follows the 11 bytes of the opening mark, so the notice
  // counts as part of the header.
  wrongHeader[20] = '?';
  std::string wrongFontHeader = good;
  wrongFontHeader[69 + 3] = 'x';
  std::string noticeOfAnotherBuild = good;
  // Byte 15 of the font header is in its notice. Flipping one bit changes the byte whatever the
  // notice says, which a fixed replacement character would not guarantee.
  noticeOfAnotherBuild[69 + 15] ^= 1;
  struct Case {
    const char* name;
    std::string data;
    bool throughString;  // LoadFromString instead of LoadFromBuffer
    int status;
    std::string text;
  };
  // The status tells the part that failed, the text only the kind of failure. 60 bytes hold the 53
  // of the header and 7 of the 16 field bytes, hence 5; 127 bytes reach past the font header at
  // 121 but hold only 6 of its 10 field bytes, hence 6.
  const Case cases[] = {
      {"empty", "", false, 4, "Unknown format"},
      {"header differs", wrongHeader, false, 4, "Unknown format"},
      {"font header differs", wrongFontHeader, false, 6, "Unknown format"},
      {"font notice differs", noticeOfAnotherBuild, false, 6, "Unknown format"},
      {"cut inside the brush fields", good.substr(0, 60), true, 5, "Data corrupt"},
      {"cut inside the font fields", good.substr(0, 69 + 58), true, 6, "Data corrupt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TTextBrush> brush(NewBrush());
    MakeUnusual(*brush);
    // Rendering clears the dirty flag, so the check after the failed load shows that the load did
    // not ask for a new rendering. The saved string serves as a snapshot of the settings; in the
    // font cases the brush fields before the damage are intact and still must not be taken over.
    brush->Render();
    const std::string before = brush->SaveToString();
    const bool loaded = c.throughString ? brush->LoadFromString(c.data) : brush->LoadFromBuffer(c.data);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(brush->Status(), c.status);
    EXPECT_EQ(brush->StatusText(), c.text);
    EXPECT_FALSE(brush->Dirty());
    EXPECT_EQ(brush->SaveToString(), before);
  }
}

TEST(TextBrushRecord, FileLoadsFailWithTheirStatus) {
  TempFolder folder;
  WriteWholeFile(folder.File("short.tbh"), DefaultRecord().substr(0, 100));
  WriteWholeFile(folder.File("other.tbh"), std::string(387, 'x'));
  mkdir(folder.File("folder.tbh").c_str(), 0700);
  struct Case {
    std::string file;
    int status;
    std::string text;
  };
  // A folder counts as a missing file. The short file has a correct header and still gets 7, so
  // the length is judged before the content; the other has the full 387 bytes and fails at its
  // header.
  const Case cases[] = {
      {"missing.tbh", 2, "File not found"},
      {"folder.tbh", 2, "File not found"},
      {"short.tbh", 7, "Data corrupt"},
      {"other.tbh", 4, "Unknown format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::unique_ptr<TTextBrush> brush(NewBrush());
    brush->SetDepth(3);
    brush->Render();
    EXPECT_FALSE(brush->LoadFromFile(folder.File(c.file)));
    EXPECT_EQ(brush->Status(), c.status);
    EXPECT_EQ(brush->StatusText(), c.text);
    EXPECT_EQ(brush->Depth(), 3);
    EXPECT_FALSE(brush->Dirty());
    // A failed load must not adopt the path, or the brush would claim a file that it does not come
    // from.
    EXPECT_FALSE(brush->HasFile());
    EXPECT_EQ(brush->FileName(), "Untitled.tbh");
  }
}

TEST(TextBrushRecord, RoundTripThroughAFile) {
  TempFolder folder;
  const std::string path = folder.File("Gold.tbh");
  std::unique_ptr<TTextBrush> saved(NewBrush());
  MakeUnusual(*saved);
  ASSERT_TRUE(saved->SaveToFile(path));
  EXPECT_EQ(saved->Status(), 0);
  EXPECT_TRUE(saved->HasFile());
  EXPECT_EQ(saved->FileName(), path);
  EXPECT_EQ(ReadWholeFile(path).size(), 387u);

  std::unique_ptr<TTextBrush> loaded(NewBrush());
  // Rendered first so that the brush starts out not dirty; the Dirty() check at the end then shows
  // that the load itself asks for a new rendering.
  loaded->Render();
  ASSERT_TRUE(loaded->LoadFromFile(path));
  EXPECT_EQ(loaded->Status(), 0);
  ExpectSameSettings(*saved, *loaded);
  EXPECT_EQ(loaded->Name(), "Gold");
  EXPECT_EQ(loaded->FileName(), path);
  EXPECT_TRUE(loaded->HasFile());
  EXPECT_FALSE(loaded->Modified());
  EXPECT_TRUE(loaded->Dirty());

  // Saving again replaces the file; bytes after the 387th are never read.
  WriteWholeFile(path, ReadWholeFile(path) + std::string(113, 'z'));
  std::unique_ptr<TTextBrush> again(NewBrush());
  ASSERT_TRUE(again->LoadFromFile(path));
  EXPECT_EQ(again->Depth(), 200);
  ASSERT_TRUE(again->SaveToFile(path));
  EXPECT_EQ(ReadWholeFile(path).size(), 387u);
}

TEST(TextBrushRecord, FailedSaveLeavesWhatWasThere) {
  TempFolder folder;
  std::unique_ptr<TTextBrush> brush(NewBrush());
  EXPECT_FALSE(brush->SaveToFile(folder.File("no such folder/a.tbh")));
  EXPECT_EQ(brush->StatusText(), "File in use");
  mkdir(folder.File("taken.tbh").c_str(), 0700);
  // The file inside keeps the folder from being removed as an empty one, and its content shows
  // that a save does not clear away what stands at its target.
  WriteWholeFile(folder.File("taken.tbh/inside"), "kept");
  EXPECT_FALSE(brush->SaveToFile(folder.File("taken.tbh")));
  EXPECT_EQ(brush->StatusText(), "File in use");
  EXPECT_EQ(ReadWholeFile(folder.File("taken.tbh/inside")), "kept");
  EXPECT_FALSE(brush->HasFile());
}

TEST(TextBrushRecord, StreamLoadTakesExactly387Bytes) {
  TMemoryStream stream(DefaultRecord() + "tail");
  std::unique_ptr<TTextBrush> brush(NewBrush());
  MakeUnusual(*brush);
  brush->SetKeepColors(true);
  ASSERT_TRUE(brush->LoadFromStream(stream));
  // The position stays right behind the record, so whatever follows it in the stream can be read
  // next.
  EXPECT_EQ(stream.Position(), 387);
  EXPECT_EQ(brush->GetOptionBits(), 4);
  EXPECT_EQ(brush->Depth(), 10);
  EXPECT_EQ(brush->Font().Name(), "Arial");
  // The default font colour lies below the codec's range, so it comes back as the lowest value and
  // not as the system colour. Keeping the colours covers the face and depth colours only; the
  // font's colour is loaded all the same.
  EXPECT_EQ(brush->Font().Color(), -1073741823);
  EXPECT_EQ(brush->FaceColor(), RGB(1, 2, 3));  // kept
  EXPECT_EQ(brush->DepthColor(), RGB(250, 251, 252));

  TMemoryStream shortStream(DefaultRecord().substr(0, 386));
  EXPECT_FALSE(brush->LoadFromStream(shortStream));
  EXPECT_EQ(brush->Status(), 7);
}

// The limit applies to each call, so the test works only as long as the save hands over its 387
// bytes in one Write; smaller pieces would all pass in full. The save has to compare the returned
// count, since nothing is thrown.
TEST(TextBrushRecord, StreamSaveThatWritesFewerBytesFails) {
  struct ShortStream : TMemoryStream {
    int64_t Write(const void* buffer, int64_t count) override {
      return TMemoryStream::Write(buffer, std::min<int64_t>(count, 386));
    }
  } stream;
  std::unique_ptr<TTextBrush> brush(NewBrush());
  EXPECT_FALSE(brush->SaveToStream(stream));
  EXPECT_EQ(brush->Status(), 1);
  EXPECT_EQ(brush->StatusText(), "Out of memory");
}

TEST(TextBrushRecord, NameComesFromTheLastPathComponent) {
  TempFolder folder;
  mkdir(folder.File("dir.two").c_str(), 0700);
  struct Case {
    std::string file, name;
  };
  // A dot in the folder name does not start an extension, so "dir.two/Plain" keeps its name whole,
  // and only the last extension is cut: "a.b.tbh" gives "a.b".
  const Case cases[] = {{"dir.two/Gold.tbh", "Gold"}, {"dir.two/Plain", "Plain"}, {"a.b.tbh", "a.b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteWholeFile(folder.File(c.file), DefaultRecord());
    std::unique_ptr<TTextBrush> brush(NewBrush());
    ASSERT_TRUE(brush->LoadFromFile(folder.File(c.file)));
    EXPECT_EQ(brush->Name(), c.name);
  }
}

TEST(FontHandler, StyleBitsBuildTheStyleFromTheTop) {
  struct Case {
    int bits;
    TFontStyles style;
  };
  // The expected styles fit a value from which 8, 4, 2 and 1 are taken in turn wherever they still
  // fit. 16 leaves 8, then 4, then 2, then 1, so all four styles are set, where masking the low
  // four bits would give none.
  const Case cases[] = {{0, 0},
                        {1, fsBold},
                        {6, fsItalic | fsUnderline},
                        {9, fsStrikeOut | fsBold},
                        {15, fsBold | fsItalic | fsUnderline | fsStrikeOut},
                        {16, fsBold | fsItalic | fsUnderline | fsStrikeOut},
                        {255, fsBold | fsItalic | fsUnderline | fsStrikeOut}};
  TFont font;
  TFontHandler handler;
  EXPECT_EQ(handler.GetStyleBits(), 0);
  handler.SetStyleBits(15);  // no font: nothing
  handler.SetFont(&font);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    handler.SetStyleBits(c.bits);
    EXPECT_EQ(font.Style(), c.style);
    // The style flags have the same numbers as the bits, so one expected value serves both checks.
    // Reading back gives at most 15: 16 and 255 do not survive the round trip.
    EXPECT_EQ(handler.GetStyleBits(), c.style);
  }
  // Relies on the last case of the loop having set all four styles.
  EXPECT_TRUE(handler.IsBold() && handler.IsItalic() && handler.IsUnderline() && handler.IsStrikeOut());
  handler.SetFont(nullptr);
  EXPECT_FALSE(handler.FontAssigned());
  EXPECT_FALSE(handler.IsBold());
}

TEST(FontHandler, DamagedRecordLeavesTheFont) {
  TFont source;
  source.SetName("Courier New");
  source.SetSize(11);
  TFontHandler writer;
  writer.SetFont(&source);
  const std::string record = writer.SaveToString();
  // 52 bytes of header and 10 of fields come before the name, which has 11 letters. Unlike the
  // brush's buffer, this record is not padded.
  EXPECT_EQ(record.size(), 62u + 11u);

  TFont font;
  TFontHandler reader;
  reader.SetFont(&font);
  // 60 bytes hold the whole header but only 8 of the 10 field bytes, so the data counts as
  // corrupt. The bare "FontFile" below lacks the byte in front of it and already fails as a
  // header.
  EXPECT_FALSE(reader.LoadFromString(record.substr(0, 60)));
  EXPECT_EQ(reader.StatusText(), "Data corrupt");
  EXPECT_FALSE(reader.LoadFromString("FontFile"));
  EXPECT_EQ(reader.StatusText(), "Unknown format");
  EXPECT_EQ(font.Name(), "Arial");
  // The name ends at the first zero, so the padding and anything behind it are ignored.
  ASSERT_TRUE(reader.LoadFromString(record + std::string(3, '\0') + "junk"));
  EXPECT_EQ(reader.Status(), 0);
  EXPECT_EQ(font.Name(), "Courier New");
  EXPECT_EQ(font.Size(), 11);
}

TEST(TextBrushViewer, PreviewsAbcInTheFilesBrush) {
  std::unique_ptr<TTextBrush> expected(NewBrush());
  expected->SetText("ABC");
  expected->Render();

  TTextBrushViewer viewer;
  TMemoryStream tenBytes(std::string(10, 'x'));
  // Ten bytes are no record, yet the viewer neither throws nor stays empty: it shows the sample
  // text in the default brush, the same picture as the expected one.
  viewer.LoadFromStream(tenBytes);
  EXPECT_EQ(viewer.Width(), expected->Bitmap().Width());
  EXPECT_EQ(viewer.Height(), expected->Bitmap().Height());

  std::unique_ptr<TTextBrush> deep(NewBrush());
  deep->SetDepth(40);
  std::string record;
  ASSERT_TRUE(deep->SaveToBuffer(record));
  TMemoryStream stream(record);
  viewer.LoadFromStream(stream);
  // The default depth is 10 and the step to the side is 1, so a depth of 40 adds 30 layers of one
  // pixel each to the width.
  EXPECT_EQ(viewer.Width(), expected->Bitmap().Width() + 30);
  EXPECT_EQ(viewer.Canvas().Pixel(0, viewer.Height() - 1), clWhite);  // black of the brush leaves the bitmap's own
}

// A stream that notes the cursor shown while it is read, and can fail every read.
class CursorNotingStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  // The cursor is noted before the failure is raised, so the failing case records its shape too.
  int64_t Read(void* buffer, int64_t count) override {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    shapeWhileRead = cursor ? cursor->shape() : Qt::ArrowCursor;
    if (fail) throw EStreamError("unreadable");
    return TMemoryStream::Read(buffer, count);
  }
  // Starts with a shape that the viewer is not expected to show, so a load that never reads the
  // stream fails the check.
  Qt::CursorShape shapeWhileRead = Qt::BlankCursor;
  bool fail = false;
};

TEST(TextBrushViewer, ShowsTheHourglassWhileLoadingAndRestoresTheCursorBefore) {
  std::string record;
  ASSERT_TRUE(std::unique_ptr<TTextBrush>(NewBrush())->SaveToBuffer(record));
  // Override cursors form a stack. With a cross below, one missing restore would leave the
  // hourglass on top and one too many would leave no cursor at all, so the checks in the loop
  // catch both, also when the read throws.
  QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail);
    CursorNotingStream stream(record);
    stream.fail = fail;
    TTextBrushViewer viewer;
    viewer.LoadFromStream(stream);
    EXPECT_EQ(stream.shapeWhileRead, Qt::WaitCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
  }
  // Takes off the test's own cursor; that none is left then shows that neither load left one
  // behind.
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(TextBrushViewer, IsThePictureClassOfTbhFiles) {
  RegisterTextBrushViewer();
  // The lookup accepts a leading dot and lower case, while the registered entry found below
  // carries the extension as "TBH".
  const std::unique_ptr<TGraphic> graphic = CreateGraphicForExtension(".tbh");
  EXPECT_NE(dynamic_cast<TTextBrushViewer*>(graphic.get()), nullptr);
  const std::vector<TFileFormat> formats = RegisteredFileFormats();
  const auto tbh = std::ranges::find(formats, std::string("TBH"), &TFileFormat::Extension);
  ASSERT_NE(tbh, formats.end());
  EXPECT_EQ(tbh->TypeName, "TextBrush");
}
