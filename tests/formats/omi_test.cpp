// The OMI picture class and the optimised JPEG writer: the quality search over tables of
// sizes, the payload race against the compressed BMP made whole first, files checked block
// by block with cjpeg, python3's zlib and netpbm as judges, and damaged files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <optional>
#include <vector>

#include "common/ChildPeak.h"
#include "common/Oracle.h"
#include "common/PictureBytes.h"
#include "common/PpmPixels.h"
#include "formats/OptimisedImage.h"
#include "formats/QualitySearch.h"
#include "platform/Canvas.h"
#include "platform/LittleEndian.h"
#include "support/Blocks.h"

namespace {
// Squares of side `side` in colours that differ square by square: few colours per area
// suit zlib, hard edges cost JPEG, so the sizes cross at a quality that depends on `side`.
void PaintSquares(TBitmap& bitmap, int width, int height, int side) {
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Integer division gives the pixels of a square the same two quotients, so `mix` and the
      // colour change only at square edges: side 128 on 256 x 256 leaves four squares. The
      // arithmetic is unsigned and wraps, and the + 7 keeps the first square from coming out as 0.
      const uint32_t mix = ((x / side) * 7919u + (y / side) * 104729u + 7) * 2654435761u;
      uint8_t* p = bitmap.ScanLine(y) + 3 * x;
      p[0] = static_cast<uint8_t>(mix >> 24);
      p[1] = static_cast<uint8_t>(mix >> 16);
      p[2] = static_cast<uint8_t>(mix >> 8);
    }
}

// Every byte different: the compressed BMP never beats a JPEG, and JPEGs grow fast.
void PaintNoise(TBitmap& bitmap, int width, int height) {
  bitmap.SetSize(width, height);
  // A fixed start makes the same noise in every run; the quality expected for the noise sample
  // rests on it.
  uint32_t state = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 3 * width; ++x) {
      state = state * 1103515245u + 12345u;
      // Bits 16 to 23 are taken because the low bits of such a generator repeat after few steps,
      // the lowest one simply alternating.
      bitmap.ScanLine(y)[x] = static_cast<uint8_t>(state >> 16);
    }
}

// `quality` and `bmp` are expectations about the painters and the encoders together. Only the
// Samples test compares them; the other tests ask WholeBmpFirst for the choice.
struct Sample {
  const char* name;
  int width, height, side;  // side 0: noise
  int quality;              // where the search ends
  bool bmp;                 // whether the compressed BMP wins
};

// Each picture ends the search in another way.
const Sample kSamples[] = {
    {"large flat squares: BMP at 20", 256, 256, 128, 20, true},  // the BMP spans several deflate steps
    {"BMP at 30", 128, 128, 6, 30, true},
    {"BMP at 70", 128, 128, 3, 70, true},
    {"the BMP loses only to the JPEG at 90", 128, 128, 2, 90, false},
    {"noise: JPEG by growth", 256, 256, 0, 50, false},
};

// Paints a sample's picture on first use and keeps it for the tests that follow in the process, so
// a caller must not change its pixels. The key is the sample's address, not its contents: a copy
// of a sample has an entry of its own. References stay valid because a map does not move its
// elements.
TBitmap& Picture(const Sample& sample) {
  static std::map<const Sample*, TBitmap> pictures;
  TBitmap& bitmap = pictures[&sample];
  // The lookup above creates an empty bitmap for a new key, so emptiness marks a picture not yet
  // painted.
  if (bitmap.Empty()) {
    if (sample.side > 0)
      PaintSquares(bitmap, sample.width, sample.height, sample.side);
    else
      PaintNoise(bitmap, sample.width, sample.height);
  }
  return bitmap;
}

// The payload chosen in the order of the format's description: the BMP compressed whole
// first, then the search with its exact size.
struct Reference {
  TQualityChoice choice;
  std::string payload;
  int jpegsMade = 0;
};

Reference WholeBmpFirst(TBitmap& bitmap) {
  Reference reference;
  std::string bmp, error;
  EXPECT_TRUE(TOptimisedImage::EncodeBitmap(&bitmap, bmp, error));
  EXPECT_TRUE(CompressText(bmp, error, kWrappedText));
  // Taken after compression, which worked in place, so the size counts the whole payload: the four
  // count bytes as well as the zlib stream.
  const auto bmpSize = static_cast<int64_t>(bmp.size());
  std::string jpeg;
  // The size test answers from a finished number and never fails, unlike a race that compresses
  // while it compares. Both callbacks must outlive only this call, so capturing by reference is
  // enough.
  reference.choice = SearchQuality(
      [&](int quality) {
        ++reference.jpegsMade;
        EXPECT_TRUE(TOptimisedImage::EncodeJpeg(&bitmap, jpeg, quality, error));
        return static_cast<int64_t>(jpeg.size());
      },
      [&](int64_t limit) { return std::optional<bool>(bmpSize <= limit); });
  // `jpeg` holds the last JPEG made, and the search ends at the quality it tried last, so these
  // bytes belong to `choice.Quality` without encoding again.
  reference.payload = reference.choice.Bmp ? bmp : jpeg;
  return reference;
}

// Callers compare the result byte for byte with our JPEG, so the tool's encoder has to produce the
// same stream as EncodeJpeg for the same quality.
std::string Cjpeg(const TBitmap& bitmap, int quality) {
  const ToolResult cjpeg = RunTool({"cjpeg", "-baseline", "-quality", std::to_string(quality)}, ToPpm(bitmap));
  EXPECT_EQ(cjpeg.exitCode, 0) << cjpeg.err;
  return cjpeg.out;
}

// The pixels of a compressed-BMP payload block, inflated by python3 and read by netpbm.
RgbPicture InflatedBmpPixels(const std::string& payload) {
  // The payload's own count covers what follows it, hence the total less its four bytes.
  EXPECT_EQ(BytesToInt(payload), static_cast<int32_t>(payload.size() - 4));
  // Python's decompress raises on a cut stream or a wrong checksum, which shows as a non-zero exit
  // code.
  const ToolResult inflated =
      RunTool({"python3", "-c", "import sys, zlib; sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))"},
              payload.substr(4));
  EXPECT_EQ(inflated.exitCode, 0) << inflated.err;
  const ToolResult ppm = RunTool({"bmptopnm"}, inflated.out);
  EXPECT_EQ(ppm.exitCode, 0) << ppm.err;
  return ParsePpm(ppm.out);
}

// A block is a four-byte count, low byte first, then the bytes: "one" takes 7 bytes and an empty
// text is four zeros.
std::string Block(const std::string& bytes) {
  std::string block;
  EXPECT_TRUE(AppendBlock(block, bytes));
  return block;
}

std::string OmiFile(const std::string& type, const std::string& payload,
                    const std::string& texts = Block("") + Block("") + Block("")) {
  // The length 8 takes in the literal's closing zero, which belongs to the header. A BMP payload
  // ends up with two counts: the one written here, and inside it the one from CompressedBlock.
  return std::string("OMIV1.0", 8) + texts + Block(type) + Block(payload);
}

// The 54 header bytes of a 24-bit BMP file of the size.
std::string BmpHeaderOf(int width, int height) {
  // A bitmap without pixels encodes to the header alone. Width and height are then patched at
  // their BMP offsets, 18 and 22, so the header can declare a picture that was never allocated.
  TBitmap bitmap;
  std::string bmp, error;
  EXPECT_TRUE(TOptimisedImage::EncodeBitmap(&bitmap, bmp, error));
  const uint32_t fields[][2] = {{18, static_cast<uint32_t>(width)}, {22, static_cast<uint32_t>(height)}};
  for (const auto& [at, value] : fields) PutLE32(reinterpret_cast<uint8_t*>(bmp.data()) + at, value);
  return bmp;
}

std::string CompressedBlock(std::string bytes) {
  std::string error;
  EXPECT_TRUE(CompressText(bytes, error, kWrappedText));
  return bytes;
}
}  // namespace

// Sizes of the JPEGs at 20, 30, ..., 90 and of the compressed BMP (-1: none in the race).
struct SearchCase {
  const char* name;
  std::vector<int64_t> jpeg;
  int64_t bmp;
  int quality;
  bool chooseBmp;
  // The last quality tried gives the least possible count, 20 meaning 1 and 90 meaning 8; a higher
  // count would show JPEGs made for nothing.
  int jpegsMade;
};

TEST(QualitySearch, StopsAtEachRuleAndBreaksTiesForTheJpeg) {
  // Steps of 1000 reach 8000, a growth of 7000 in all, so the growth rule stays out of the cases
  // that use this list.
  const std::vector<int64_t> slow = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000};
  // The search stops at the first JPEG no smaller than the BMP, and the BMP wins only if strictly
  // smaller: 4500 passes 4000 and stops at 5000, quality 60, while 4000 ties at 50 and the JPEG
  // wins. Growth counts from the JPEG at 20, not from the one before: 13001 - 1000 = 12001 stops,
  // though the last step was only 8001. The 1s after a stop are sizes the search must not reach.
  const SearchCase cases[] = {
      {"bmp smaller than the first JPEG", slow, 999, 20, true, 1},
      {"bmp as large as the first JPEG", slow, 1000, 20, false, 1},
      {"bmp between the JPEGs at 50 and 60", slow, 4500, 60, true, 5},
      {"bmp equal to the JPEG at 50", slow, 4000, 50, false, 4},
      {"bmp loses to every JPEG: 90 competes", slow, 100000, 90, false, 8},
      {"bmp beats only the JPEG at 90", slow, 7999, 90, true, 8},
      {"bmp equal to the JPEG at 90", slow, 8000, 90, false, 8},
      {"growth of 12,001 stops", {1000, 5000, 13001, 20000, 1, 1, 1, 1}, 100000, 40, false, 3},
      {"growth of exactly 12,000 goes on", {1000, 5000, 13000, 13001, 20000, 1, 1, 1}, 100000, 50, false, 4},
      {"bmp smaller than the JPEG that grew too much", {1000, 13002, 1, 1, 1, 1, 1, 1}, 13001, 30, true, 2},
      {"bmp no smaller than the JPEG that grew too much", {1000, 13002, 1, 1, 1, 1, 1, 1}, 13002, 30, false, 2},
      {"no bmp: search to 90", slow, -1, 90, false, 8},
      {"no bmp: growth stops", {1000, 12000, 13000, 13001, 1, 1, 1, 1}, -1, 50, false, 4},
  };
  for (const SearchCase& c : cases) {
    int made = 0;
    const TJpegMaker makeJpeg = [&](int quality) {
      ++made;
      // Quality 20 is index 0 and 90 is index 7. A search going past 90 makes at() throw, which
      // fails the test instead of reading beyond the list.
      return c.jpeg.at(static_cast<size_t>((quality - 20) / 10));
    };
    const TBmpSizeTest bmpAtMost = [&](int64_t limit) { return std::optional<bool>(c.bmp <= limit); };
    // An empty function, not one answering false, tells the search that no BMP takes part.
    const TQualityChoice choice = SearchQuality(makeJpeg, c.bmp < 0 ? TBmpSizeTest() : bmpAtMost);
    EXPECT_TRUE(choice.Ok) << c.name;
    EXPECT_EQ(choice.Quality, c.quality) << c.name;
    EXPECT_EQ(choice.Bmp, c.chooseBmp) << c.name;
    EXPECT_EQ(made, c.jpegsMade) << c.name;
  }
}

TEST(QualitySearch, FailsWhenAJpegOrTheBmpCannotBeMade) {
  // The sizes 1020 and 1030 hardly grow, so nothing ends the search before it reaches the failure
  // at 40; -1 stands for a JPEG that could not be made.
  const TJpegMaker failsAt40 = [](int quality) -> int64_t { return quality == 40 ? -1 : 1000 + quality; };
  const TBmpSizeTest large = [](int64_t) { return std::optional<bool>(false); };
  EXPECT_FALSE(SearchQuality(failsAt40, large).Ok);
  EXPECT_FALSE(SearchQuality(failsAt40, nullptr).Ok);
  // An empty optional means the BMP could not be made, which must fail the search; false would
  // only mean that it is larger than the limit.
  const TBmpSizeTest broken = [](int64_t) { return std::optional<bool>(); };
  EXPECT_FALSE(SearchQuality([](int) -> int64_t { return 1000; }, broken).Ok);
}

// Pins each picture to its way of ending the search. If a change to a painter or an encoder moved
// a picture to another end, the tests that take their expectations from WholeBmpFirst would still
// pass but cover less.
TEST(Samples, EndTheSearchAsIntended) {
  for (const Sample& sample : kSamples) {
    const Reference reference = WholeBmpFirst(Picture(sample));
    EXPECT_EQ(reference.choice.Quality, sample.quality) << sample.name;
    EXPECT_EQ(reference.choice.Bmp, sample.bmp) << sample.name;
  }
}

TEST(OptimisedImage, RaceChoosesExactlyWhatCompressingTheBmpFirstChooses) {
  for (const Sample& sample : kSamples) {
    const Reference reference = WholeBmpFirst(Picture(sample));
    std::string payload, type, error;
    ASSERT_TRUE(TOptimisedImage::ChooseEncoding(&Picture(sample), payload, type, error)) << sample.name << error;
    EXPECT_EQ(type, reference.choice.Bmp ? "BMP" : "JPG") << sample.name;
    // Comparing whole payloads also proves that a BMP compressed during the race has the same
    // bytes as one compressed in one go.
    EXPECT_EQ(payload, reference.payload) << sample.name;
  }
}

TEST(OptimisedImage, FilesHoldTheHeaderEmptyTextsTypeAndPayloadJudgedByTools) {
  for (const Sample& sample : kSamples) {
    TBitmap& bitmap = Picture(sample);
    TOptimisedImage picture;
    picture.Assign(bitmap);
    const std::string file = SavedBytes(picture);
    const Reference reference = WholeBmpFirst(bitmap);
    const std::string type = reference.choice.Bmp ? "BMP" : "JPG";
    // 31 is 8 for the header, 12 for three empty texts, 4 + 3 for the type and 4 for the payload's
    // count. The assertion stops the test before the substr calls below could throw on a shorter
    // file.
    ASSERT_GT(file.size(), 31u);
    EXPECT_EQ(file.substr(0, 8), std::string("OMIV1.0\0", 8)) << sample.name;
    EXPECT_EQ(file.substr(8, 12), std::string(12, '\0')) << sample.name;
    EXPECT_EQ(file.substr(20, 7), std::string("\3\0\0\0", 4) + type) << sample.name;
    EXPECT_EQ(BytesToInt(file.substr(27, 4)), static_cast<int32_t>(file.size() - 31)) << sample.name;
    const std::string payload = file.substr(31);
    // The BMP is judged by its pixels, since it is lossless. A JPEG is not, so its bytes are held
    // against cjpeg's at the same quality.
    if (reference.choice.Bmp) {
      EXPECT_EQ(InflatedBmpPixels(payload), RgbOf(bitmap)) << sample.name;
    } else {
      EXPECT_EQ(payload, Cjpeg(bitmap, reference.choice.Quality)) << sample.name;
    }
  }
}

TEST(OptimisedImage, WrittenFilesReadBack) {
  // One sample that ends as a BMP and one that ends as a JPEG, so both payload types are read
  // back.
  for (const Sample& sample : {kSamples[1], kSamples[3]}) {
    TOptimisedImage writer;
    writer.Assign(Picture(sample));
    TOptimisedImage reader;
    ASSERT_EQ(LoadError(reader, SavedBytes(writer)), "") << sample.name;
    EXPECT_EQ(reader.PayloadType(), WholeBmpFirst(Picture(sample)).choice.Bmp ? "BMP" : "JPG");
    EXPECT_EQ(reader.Width(), sample.width);
    EXPECT_EQ(reader.Height(), sample.height);
    EXPECT_EQ(reader.InfoText1() + reader.InfoText2() + reader.InfoText3(), "");
    if (reader.PayloadType() == "BMP") {
      EXPECT_EQ(RgbOf(reader.Bitmap()), RgbOf(Picture(sample)));
    }
  }
}

TEST(OptimisedImage, ReadsTextsKeepsThemOnSaveAndIgnoresTrailingBytes) {
  TBitmap bitmap;
  PaintSquares(bitmap, 5, 4, 2);
  std::string bmp, error;
  ASSERT_TRUE(TOptimisedImage::EncodeBitmap(&bitmap, bmp, error));
  // The third text holds a zero byte and 0xFF, so it survives only if its length comes from the
  // count and not from a terminator.
  const std::string texts = Block("one") + Block("") + Block(std::string("\0\xFF", 2));
  TOptimisedImage picture;
  ASSERT_EQ(LoadError(picture, OmiFile("BMP", CompressedBlock(bmp), texts) + "trailing"), "");
  EXPECT_EQ(picture.InfoText1(), "one");
  EXPECT_EQ(picture.InfoText3(), std::string("\0\xFF", 2));
  EXPECT_EQ(RgbOf(picture.Bitmap()), RgbOf(bitmap));
  EXPECT_EQ(SavedBytes(picture).substr(8, 4 + 3), Block("one"));

  // Assign brings over the picture but not the texts: "one" stays behind.
  TOptimisedImage copy;
  copy.Assign(picture);
  EXPECT_EQ(copy.PayloadType(), "BMP");
  EXPECT_EQ(copy.InfoText1(), "");
  EXPECT_EQ(RgbOf(copy.Bitmap()), RgbOf(bitmap));
}

TEST(OptimisedImage, DamagedFilesFailWithTheirTextsAndLeaveTheWhitePicture) {
  TBitmap bitmap;
  PaintSquares(bitmap, 6, 6, 3);
  std::string bmp, jpeg, error;
  ASSERT_TRUE(TOptimisedImage::EncodeBitmap(&bitmap, bmp, error));
  ASSERT_TRUE(TOptimisedImage::EncodeJpeg(&bitmap, jpeg, 50, error));
  std::string wrongSize = jpeg;
  // After the two marker bytes come two of length and one of precision, so the height stands at
  // offsets 5 and 6, high byte first.
  wrongSize[wrongSize.find("\xFF\xC0") + 5] = '\0';  // height 0 in the frame header
  wrongSize[wrongSize.find("\xFF\xC0") + 6] = '\0';
  std::string negative = OmiFile("JPG", jpeg);
  // Offset 8 is the count of the first text, which becomes -1.
  negative.replace(8, 4, "\xFF\xFF\xFF\xFF");
  const std::pair<const char*, std::string> unknown[] = {
      {"empty", ""},
      {"no zero byte", "OMIV1.0"},
      {"header alone: texts and type read as empty", std::string("OMIV1.0", 8)},
      {"lower-case header", std::string("omiv1.0", 8) + OmiFile("JPG", jpeg).substr(8)},
      {"lower-case type", OmiFile("jpg", jpeg)},
      {"other type", OmiFile("PNG", jpeg)},
      {"negative count", negative},
      {"payload cut short", OmiFile("JPG", jpeg).substr(0, 60)},
      {"JPEG the decoder rejects", OmiFile("JPG", "\xFF\xD8 not a JPEG")},
      {"JPEG with a damaged frame", OmiFile("JPG", wrongSize)},
      {"compressed block cut short", OmiFile("BMP", CompressedBlock(bmp).substr(0, 20))},
  };
  // Here the counts fit and the fault lies in what they enclose. In the third case the 100 zeros
  // are compressed along with the BMP, so the stream is sound but yields 100 bytes more than the
  // header declares. The last declares 268,468,225 pixels, 32,769 more than 16384 x 16384.
  const std::pair<const char*, std::string> outOfMemory[] = {
      {"no zlib stream", OmiFile("BMP", Block("plain bytes"))},
      {"inflates to no BMP", OmiFile("BMP", CompressedBlock("no bitmap here"))},
      {"inflates past its declared size", OmiFile("BMP", CompressedBlock(bmp + std::string(100, '\0')))},
      {"declares more than the budget", OmiFile("BMP", CompressedBlock(BmpHeaderOf(16385, 16385)))},
  };
  auto check = [](const char* name, const std::string& file, const std::string& text) {
    TOptimisedImage picture;
    // Starting from a 3 x 2 picture shows that the white 300 x 300 one is set by the failed load
    // and is not just left over.
    picture.Assign(TBitmap(3, 2));
    EXPECT_EQ(LoadError(picture, file), text) << name;
    EXPECT_EQ(picture.LastError(), text) << name;
    EXPECT_EQ(picture.PayloadType(), "") << name;
    EXPECT_EQ(picture.Width(), 300) << name;
    EXPECT_EQ(picture.Height(), 300) << name;
    EXPECT_EQ(RgbOf(picture.Bitmap()).rgb, std::string(300 * 300 * 3, '\xFF')) << name;
  };
  for (const auto& [name, file] : unknown) check(name, file, "Unknown format");
  for (const auto& [name, file] : outOfMemory) check(name, file, "Out of memory");
}

TEST(OptimisedImage, WriteOptimisedJpegWritesTheSearchedQualityAndKeepsFilesOnFailure) {
  TempFolder folder;
  const Sample& noise = kSamples[4];
  int quality = 0;
  std::string jpeg, error;
  // With no BMP in the race only growth or quality 90 can end the search, and `quality` keeps the
  // last value tried.
  SearchQuality(
      [&](int q) {
        quality = q;
        EXPECT_TRUE(TOptimisedImage::EncodeJpeg(&Picture(noise), jpeg, q, error));
        return static_cast<int64_t>(jpeg.size());
      },
      nullptr);
  // Both bounds are excluded so that a writer using a fixed first or last quality could not pass.
  ASSERT_GT(quality, 20);
  ASSERT_LT(quality, 90);
  const std::string file = folder.File("noise.jpg");
  ASSERT_TRUE(TOptimisedImage::WriteOptimisedJpeg(&Picture(noise), file, error)) << error;
  EXPECT_EQ(ReadWholeFile(file), Cjpeg(Picture(noise), quality));

  // The failing calls aim at the file just written, so the final comparison shows that neither of
  // them touched it.
  EXPECT_FALSE(TOptimisedImage::WriteOptimisedJpeg(nullptr, file, error));
  EXPECT_EQ(error, "Unexpected error");
  const TBitmap empty;
  EXPECT_FALSE(TOptimisedImage::WriteOptimisedJpeg(&empty, file, error));
  EXPECT_EQ(error, "Unexpected error");
  EXPECT_EQ(ReadWholeFile(file), Cjpeg(Picture(noise), quality));
}

TEST(OptimisedImage, FailedSaveKeepsTheOldFile) {
  TempFolder folder;
  const std::string file = folder.File("old.omi");
  WriteWholeFile(file, "old bytes");
  // A picture without pixels cannot be encoded, which makes the save fail although the path is
  // good.
  TOptimisedImage empty;
  EXPECT_FALSE(empty.WriteToFile(file));
  EXPECT_EQ(empty.LastError(), "Unexpected error");
  EXPECT_EQ(ReadWholeFile(file), "old bytes");
}

// A zlib stream of the bytes followed by zeros inflating to about zeroMiB MiB: one
// independent deflate block of 1 MiB of zeros, repeated. Its checksum is never reached.
std::string HeaderAndZeros(const std::string& header, int zeroMiB) {
  z_stream stream{};
  deflateInit(&stream, 9);
  std::string input = header;
  // One MiB of zeros deflates to about 1 KiB, so a single call with this buffer is enough to flush
  // everything.
  std::string out(1 << 20, '\0'), stretch;
  auto deflateAll = [&](std::string& bytes) {
    stream.next_in = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // A full flush ends on a byte boundary and forgets earlier data, so the piece can be repeated
    // and still decode.
    deflate(&stream, Z_FULL_FLUSH);
    return out.substr(0, out.size() - stream.avail_out);
  };
  // The first call also emits the zlib stream header. The BMP header therefore goes through alone,
  // and the block of zeros made next can be repeated without a stream header inside it.
  std::string data = deflateAll(input);
  std::string zeros(1 << 20, '\0');
  const std::string block = deflateAll(zeros);
  deflateEnd(&stream);
  for (int i = 0; i < zeroMiB; ++i) data += block;
  return data;
}

// A small file whose BMP header declares a picture of 16384 x 16384, far more than its
// half-MiB payload can inflate to, is refused before the payload is inflated: the reader's
// peak memory stays small (measured in a child process of its own).
TEST(OptimisedImage, DeclaredSizeBeyondThePayloadIsRefusedBeforeInflating) {
  // The declared pixels need 768 MiB, while deflate packs at most about 1032 to 1, so half a MiB
  // can yield only some 516 MiB.
  const std::string file = OmiFile("BMP", Block(HeaderAndZeros(BmpHeaderOf(16384, 16384), 512)));
  ASSERT_LT(file.size(), 1u << 20);
  EXPECT_TRUE(RunsWithinPeak(
      [&] {
        TOptimisedImage picture;
        std::string error;
        return !picture.Decode(file, error) && error == "Out of memory";
      },
      64 * 1024));
}

// Pictures at the edge of the pixel budget save and open again: the inflation bound comes
// from the declared file size (header and padded rows), never from the budget alone.
TEST(OptimisedImage, PicturesAtTheBudgetReadBack) {
  TOptimisedImage writer;
  // The brush is set before the size because SetSize fills the new area with it; nothing else
  // paints this picture.
  writer.Bitmap().Canvas().Brush.Color = RGB(30, 160, 90);
  // A row of 16383 pixels takes 49,149 bytes and is padded to 49,152. The 16385 rows make
  // 805,355,520 bytes, 49,152 more than three bytes for each of 16384 x 16384 pixels, so a limit
  // counted from pixels alone would refuse the file.
  writer.Bitmap().SetSize(16383, 16385);
  std::string file, error;
  ASSERT_TRUE(writer.Encode(file, error)) << error;
  // Dropping the writer's picture first means that two pictures of this size need not be held at
  // once.
  writer.Bitmap().SetSize(0, 0);
  ASSERT_EQ(writer.PayloadType(), "");
  TOptimisedImage reader;
  ASSERT_TRUE(reader.Decode(file, error)) << error;
  EXPECT_EQ(reader.PayloadType(), "BMP");
  EXPECT_EQ(reader.Width(), 16383);
  EXPECT_EQ(reader.Height(), 16385);
  // The last pixel of the last row, stored blue, green, red.
  const uint8_t* corner = reader.Bitmap().ScanLine(16384) + 3 * 16382;
  EXPECT_EQ(RGB(corner[2], corner[1], corner[0]), RGB(30, 160, 90));
}
