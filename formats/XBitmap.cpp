// TXBitmap: the header defines, the pixel array, read and written.
#include "formats/XBitmap.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "formats/ByteStream.h"
#include "platform/ErrorTexts.h"
#include "platform/PixelBudget.h"
#include "support/General.h"

namespace {
const std::string kLoading = "Loading";
const std::string kSaving = "Saving";
constexpr int kBytesPerLine = 10;
constexpr uint8_t kWhite = 255;
// Of each header line only this many bytes are looked at: far more than a "#define" or the
// declaration before the bits, and a file without line breaks is not read into memory whole.
constexpr int64_t kHeaderLineBytes = 4096;

// An X Bitmap is C source text: a NUL byte within the first bytes of a header line (before
// its line break) means the file is something else, and nothing more of it is read.
bool HeaderLineIsText(TByteStream& bytes, int64_t pos) {
  // The scan ends at the end of the stream, at a line break or after 4096 bytes. An empty
  // remainder also counts as text, so it is left to ReadLine to report that no line is left.
  const int64_t last = std::min(bytes.Size(), pos + kHeaderLineBytes) - 1;
  for (int64_t i = pos; i <= last; ++i) {
    uint8_t c;
    if (!bytes.ReadByte(i, c) || c == '\n' || c == '\r') return true;
    if (c == 0) return false;
  }
  return true;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The number after word in a define line: the rest of the line without surrounding blanks.
int DefineValue(const std::string& line, size_t wordAt, size_t wordLength) {
  std::string rest = line.substr(wordAt + wordLength);
  // A define without a number gives 0, which ReadPicture turns down as a size below 1. For
  // "#DEFINE IMAGE_WIDTH 16" the rest is " 16" and the text converted is "16".
  const size_t first = rest.find_first_not_of(" \t");
  if (first == std::string::npos) return 0;
  rest = rest.substr(first, rest.find_last_not_of(" \t") - first + 1);
  return General()->TextToInt(rest);
}

// The -1 for other characters is what ends a number in ReadBits.
int HexDigit(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return -1;
}

// Fills the pixels of a bitmap from the array's elements in reading order: each row starts
// with a new element, bit 0 of an element is its leftmost pixel.
class TBitWriter {
 public:
  TBitWriter(TBitmap& bitmap, int elementBits) : bitmap_(bitmap), elementBits_(elementBits) {}
  bool Full() const { return y_ >= bitmap_.Height(); }
  void Put(uint32_t element) {
    if (Full()) return;
    uint8_t* row = bitmap_.ScanLine(y_);
    // Bits beyond the right edge are dropped. With a width of 10 and 8-bit elements, the first
    // element fills x 0 to 7, the second gives bits 0 and 1 to x 8 and 9, and the next element
    // starts a new row.
    for (int bit = 0; bit < elementBits_ && x_ < bitmap_.Width(); ++bit, ++x_) {
      // Only set bits are stored, so the bitmap has to be white beforehand.
      if (element & (1u << bit)) std::memset(row + 3 * x_, 0, 3);
    }
    if (x_ >= bitmap_.Width()) {
      x_ = 0;
      ++y_;
    }
  }

 private:
  TBitmap& bitmap_;
  int elementBits_;
  int x_ = 0;
  int y_ = 0;
};
}  // namespace

bool TXBitmap::ReadPicture(TStream& stream, std::string& status) {
  TXBitmapHeader header;
  if (!ReadHeader(stream, header)) {
    status = ErrorText::UnknownFormat;
    return false;
  }
  if (header.Width < 1 || header.Height < 1) {
    status = ErrorText::IndexOutOfRange;
    return false;
  }
  // Set ahead of the steps that can run out of memory: it serves the budget check below and also
  // ReadBits, which returns false after an exception without touching status.
  status = ErrorText::OutOfMemory;
  if (!WithinPixelBudget(header.Width, header.Height)) return false;
  Bitmap().SetSize(header.Width, header.Height);
  // The white ground is needed because ReadBits only blackens pixels. It also decides how a
  // picture looks whose array ends early: the rest stays white.
  for (int y = 0; y < header.Height; ++y)
    std::memset(Bitmap().ScanLine(y), kWhite, 3 * static_cast<size_t>(header.Width));
  return ReadBits(stream, Bitmap(), header, status);
}

bool TXBitmap::ReadHeader(TStream& stream, TXBitmapHeader& header) {
  header = TXBitmapHeader{};
  try {
    TByteStream bytes;
    bytes.Attach(&stream);
    int64_t pos = stream.Position();
    int64_t lineStart = 0;
    int64_t lineEnd = 0;
    int64_t unused = 0;
    while (HeaderLineIsText(bytes, pos) && bytes.ReadLine(pos, -1, lineStart, lineEnd, 0, unused)) {
      // Upper case makes the searches below independent of the file's spelling. The cut keeps a
      // very long line from being copied whole.
      const std::string line =
          UpperCaseAscii(bytes.ReadText(lineStart, std::min(lineEnd, lineStart + kHeaderLineBytes - 1)));
      if (StartsWith(line, "#DEFINE")) {
        const size_t width = line.find("_WIDTH");
        const size_t height = line.find("_HEIGHT");
        // A width of -1 means not seen yet, so the first matching define wins and later ones are
        // passed over. The two sizes may come in either order.
        if (header.Width == -1 && width != std::string::npos) {
          header.Width = DefineValue(line, width, 6);
          continue;
        }
        if (header.Height == -1 && height != std::string::npos) {
          header.Height = DefineValue(line, height, 7);
          header.BitsStart = pos;
          continue;
        }
      }
      // A "static" line ahead of either define is skipped, as the array cannot be laid out without
      // both sizes.
      if (header.Width != -1 && header.Height != -1 && StartsWith(line, "STATIC")) {
        header.ElementBits = line.find("SHORT") != std::string::npos ? 16 : 8;
        return true;
      }
    }
  } catch (const std::exception&) {
  }
  return false;
}

bool TXBitmap::ReadBits(TStream& stream, TBitmap& bitmap, const TXBitmapHeader& header, std::string& status) {
  try {
    TByteStream bytes;
    bytes.Attach(&stream);
    const int64_t brace = bytes.FindByte('{', header.BitsStart, bytes.Size() - 1);
    // Without an opening brace the picture simply stays white; this is not treated as an error.
    if (brace < 0) return true;
    const uint32_t elementMax = header.ElementBits == 16 ? 0xFFFF : 0xFF;
    TBitWriter writer(bitmap, header.ElementBits);
    uint8_t b = 0;
    int64_t elements = 0;
    // Reading stops at a full picture, the closing brace or the end of the data, whichever comes
    // first, so surplus elements are not looked at.
    for (int64_t pos = brace + 1; !writer.Full() && bytes.ReadByte(pos, b) && b != '}'; ++pos) {
      // A number starts at its 'x'; the 0 before it, commas and blanks are all skipped here.
      if (b != 'x' && b != 'X') continue;
      uint32_t value = 0;
      // Looking one byte ahead leaves pos on the last digit, so the outer loop goes on with the
      // character after it. In "0x1F}" the value becomes 1, then 31, and the brace is still seen
      // as the end of the array.
      for (int digit; bytes.ReadByte(pos + 1, b) && (digit = HexDigit(b)) >= 0; ++pos) {
        value = value * 16 + static_cast<uint32_t>(digit);
        // Testing after each digit also keeps value from overflowing 32 bits. In a char array
        // 0x1FF goes 1, 31, 511 and fails at 511, while leading zeros as in 0x00FF do no harm.
        if (value > elementMax) {
          status = ErrorText::DataCorrupt;
          return false;
        }
      }
      writer.Put(value);
      if (++elements % 1024 == 0) ThrottledProgress((pos + 1) * 100 / bytes.Size(), kLoading);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TXBitmap::WritePicture(TStream& stream, std::string&) {
  // The header leaves the array's brace open and WriteBits closes it, so the two must run in this
  // order on the same stream.
  return WriteHeader(stream, Width(), Height()) && WriteBits(stream, Bitmap());
}

bool TXBitmap::WriteHeader(TStream& stream, int width, int height) {
  try {
    const std::string text = "#define image_width " + IntToText(width) + "\r\n#define image_height " +
                             IntToText(height) + "\r\nstatic char image_bits[] = {\r\n";
    return stream.Write(text.data(), static_cast<int64_t>(text.size())) == static_cast<int64_t>(text.size());
  } catch (const std::exception&) {
    return false;
  }
}

bool TXBitmap::WriteBits(TStream& stream, const TBitmap& bitmap) {
  if (bitmap.Empty()) return false;
  try {
    // Counted across rows: a line break falls after every tenth value, wherever the picture row
    // ends.
    int bytesOnLine = 0;
    TByteBuffer text;
    for (int y = 0; y < bitmap.Height(); ++y) {
      const uint8_t* row = bitmap.ScanLine(y);
      text.Data.clear();
      for (int x = 0; x < bitmap.Width(); x += 8) {
        // Starting from 0 leaves the unused high bits of a row's last byte clear. A row of 10
        // pixels takes two bytes, the second using only bits 0 and 1.
        uint8_t value = 0;
        for (int bit = 0; bit < 8 && x + bit < bitmap.Width(); ++bit) {
          // The third byte of the pixel alone decides: 0 sets the bit, and any other value, even
          // 1, is written as white.
          if (row[3 * (x + bit) + 2] == 0) value |= static_cast<uint8_t>(1 << bit);
        }
        if (!TByteStream::AppendHexByte(value, text) || !text.Append(',') || !text.Append(' ')) return false;
        if (++bytesOnLine == kBytesPerLine) {
          bytesOnLine = 0;
          if (!text.Append('\r') || !text.Append('\n')) return false;
        }
      }
      // The closing brace goes out with the last row's text. The comma left before it is valid in
      // a C initializer and is skipped by ReadBits.
      if (y == bitmap.Height() - 1 && (!text.Append('}') || !text.Append(';'))) return false;
      if (stream.Write(text.Data.data(), text.Count()) != text.Count()) return false;
      ThrottledProgress((int64_t{y} + 1) * 100 / bitmap.Height(), kSaving);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
