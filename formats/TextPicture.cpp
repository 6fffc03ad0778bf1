// TTextPicture: the Text Picture reader and writer.
#include "formats/TextPicture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <span>

#include "formats/ByteImage.h"
#include "formats/ByteStream.h"
#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"

namespace {
// Turns a 24-bit picture into text made of base-64 digits and back. The text is a header ('T',
// colour code, width, height, palette) up to '~', then packed palette indices up to '#'. Reading
// runs ReadHeader and then ReadPixels, writing runs WriteHeader and then WritePixels; the second
// half starts where the first left the stream and uses the palette it filled, so the order is
// fixed. Both readers take their bytes through TTextScanner, which drops comments and bytes
// outside the alphabet, so line breaks may stand between any two digits.
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz()";

// What a byte means: its digit value 0..63, or one of these.
enum : uint8_t { kIgnored = 64, kCommentOpen, kCommentClose, kHeaderEnd, kPictureEnd };

// Bytes other than the alphabet and the four marks stay kIgnored, among them the CR, LF, quote and
// plus that WriteLineBreak puts between digits. 'A' maps to 10, 'a' to 36 and ')' to 63.
constexpr std::array<uint8_t, 256> kByteClass = [] {
  std::array<uint8_t, 256> classes{};
  classes.fill(kIgnored);
  for (uint8_t value = 0; value < 64; ++value) classes[static_cast<uint8_t>(kAlphabet[value])] = value;
  classes['{'] = kCommentOpen;
  classes['}'] = kCommentClose;
  classes['~'] = kHeaderEnd;
  classes['#'] = kPictureEnd;
  return classes;
}();

constexpr uint8_t kHeaderStart = 29;  // the digit 'T'
constexpr int kDimensionDigits = 3;
constexpr int kColorDigits = 4;
// The largest value that three digits hold, 262143; WriteHeader refuses more.
constexpr int64_t kLargestDimension = 64 * 64 * 64 - 1;
constexpr int64_t kProgressBytes = 10000;
constexpr int kPieceDigits = 250;
constexpr int kLineDigits = 68;
constexpr int kPiecesPerLine = 4;

constexpr TColor kDefaultColors[8] = {RGB(0, 0, 0),   RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(0, 255, 0),
                                      RGB(0, 0, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 255, 255)};

bool ValidCode(int code) { return code >= 1 && code <= 6; }

// Follows the nesting of comments through the text: only the bytes outside them count.
class TCommentLevel {
 public:
  // Takes in a byte of this kind; true when it counts (a digit, '~' or '#' outside comments).
  bool Counts(uint8_t kind) {
    if (kind < 64) return level_ == 0;  // digits first: they are most of the text
    if (kind == kCommentOpen) {
      ++level_;
    } else if (kind == kCommentClose) {
      --level_;
    } else {
      return level_ == 0 && kind != kIgnored;
    }
    return false;
  }

 private:
  int64_t level_ = 0;
};

// Walks the header from a position and yields the bytes that count, one at a time.
class TTextScanner {
 public:
  TTextScanner(TByteStream& bytes, int64_t pos) : bytes_(bytes), pos_(pos) {}

  // False at the end of the data, or at a NUL byte: the header is text, and a file with
  // binary bytes there is something else, which is not read on.
  bool Next(uint8_t& token) {
    for (;;) {
      uint8_t c;
      if (!bytes_.ReadByte(pos_, c) || c == 0) return false;
      ++pos_;
      if (comments_.Counts(kByteClass[c])) {
        token = kByteClass[c];
        return true;
      }
    }
  }
  // The position after the last byte passed.
  int64_t Position() const { return pos_; }

 private:
  TByteStream& bytes_;
  int64_t pos_;
  TCommentLevel comments_;
};

// Turns the pixel data into pixels: each digit outside comments paints its PixelsPerDigit
// pixels in reading order, a row's run at a time, until the picture is full; the '#' ends
// the data. It takes the text in chunks of any size.
class TPixelDecoder {
 public:
  TPixelDecoder(int code, const TPaletteTable& palette, TByteImage& image)
      : perDigit_(TTextPicture::kPixelsPerDigit[code]), image_(image) {
    for (int value = 0; value < 64; ++value) {
      TByteBuffer indices;
      TTextPicture::UnpackDigit(static_cast<uint8_t>(value), code, indices, std::max(palette.Count - 1, 0));
      for (int k = 0; k < perDigit_; ++k) pixelsOf_[value][k] = palette.Triples[indices.Data[k]];
    }
  }

  // Decodes the chunk up to its end, or up to and with the '#'; the number of bytes used.
  size_t Decode(std::span<const uint8_t> chunk) {
    switch (perDigit_) {
      case 1:
        return DecodeWith<1>(chunk);
      case 2:
        return DecodeWith<2>(chunk);
      case 3:
        return DecodeWith<3>(chunk);
      default:
        return DecodeWith<6>(chunk);
    }
  }
  // The '#' has been met.
  bool Ended() const { return ended_; }

 private:
  // What is left of the row run being written.
  struct TRowRun {
    uint8_t* at = nullptr;
    int left = 0;
  };

  // Decode with the pixels per digit fixed when compiled, so that a digit of one pixel
  // costs no loop.
  template <int PerDigit>
  size_t DecodeWith(std::span<const uint8_t> chunk) {
    // The state is worked on in locals: a store of pixel bytes could otherwise change any
    // member, and each would be read again after every pixel.
    TCommentLevel comments = comments_;
    TRowRun run = run_;
    size_t used = chunk.size();
    for (size_t i = 0; i < chunk.size(); ++i) {
      const uint8_t kind = kByteClass[chunk[i]];
      if (!comments.Counts(kind)) continue;
      if (kind < 64) {
        PutDigit(pixelsOf_[kind].data(), PerDigit, run);
      } else if (kind == kPictureEnd) {
        ended_ = true;
        used = i + 1;
        break;
      }
    }
    comments_ = comments;
    run_ = run;
    return used;
  }
  // Digits after the last pixel are passed over.
  void PutDigit(const TColorTriple* pixels, int count, TRowRun& run) {
    for (int k = 0; k < count && Room(run); ++k) {
      std::memcpy(run.at, &pixels[k], 3);
      run.at += 3;
      --run.left;
    }
  }
  // Room for one more pixel: in the run, or in the next row's; false once the picture is full.
  bool Room(TRowRun& run) {
    if (run.left > 0) return true;
    run.at = image_.ClaimRow(run.left);
    return run.at != nullptr;
  }

  std::array<std::array<TColorTriple, 6>, 64> pixelsOf_;
  int perDigit_;
  TByteImage& image_;
  TRowRun run_;
  TCommentLevel comments_;
  bool ended_ = false;
};

// Positions the stream after what a step read or wrote.
bool LeaveStreamAt(TStream& stream, int64_t pos) {
  try {
    return stream.Seek(pos);
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace

void TTextPicture::SetLayout(int layout) { layout_ = static_cast<uint8_t>(std::clamp(layout, 0, 2)); }

void TTextPicture::SetColorCode(int code) { colorCode_ = static_cast<uint8_t>(std::clamp(code, 1, 6)); }

uint8_t TTextPicture::RequiredColorCode() const {
  // Asks for a palette of the size for code 6, the highest, and turns its colour count into bits.
  // When no palette can be made the answer is 1.
  TPaletteTable palette;
  if (!PaletteFromBitmap(&Bitmap(), palette, kPaletteSizes[6])) return 1;
  return static_cast<uint8_t>(BitsForColors(palette.Count));
}

void TTextPicture::AssignSettings(const TPictureFrame& source) {
  // The cast is unchecked, so source has to be a TTextPicture.
  const auto& picture = static_cast<const TTextPicture&>(source);
  SetLayout(picture.layout_);
  SetColorCode(picture.colorCode_);
}

bool TTextPicture::ReadPicture(TStream& stream, std::string& status) {
  TPaletteTable palette;
  int code = 0, width = 0, height = 0;
  if (!ReadHeader(&stream, code, width, height, palette)) {
    status = ErrorText::UnknownFormat;
    return false;
  }
  // Set ahead of the allocation, so that an exception there or a failure of ReadPixels leaves this
  // text. The current picture is not touched until the new bitmap exists and is swapped in.
  status = ErrorText::OutOfMemory;
  TBitmap fresh(width, height);
  fresh.SetPixelFormat(TPixelFormat::pf24bit);
  Bitmap().Swap(fresh);
  return ReadPixels(&stream, code, &Bitmap(), palette);
}

bool TTextPicture::WritePicture(TStream& stream, std::string&) {
  TPaletteTable palette;
  // WriteHeader has to run first: it fills palette and leaves the stream where the pixel digits
  // go.
  return WriteHeader(&stream, &Bitmap(), colorCode_, Width(), Height(), palette) &&
         WritePixels(&stream, layout_, colorCode_, &Bitmap(), palette);
}

bool TTextPicture::ReadHeader(TStream* stream, int& code, int& width, int& height, TPaletteTable& palette) {
  code = 6;
  width = 0;
  height = 0;
  palette.Count = 0;
  if (!stream) return false;
  try {
    TByteStream bytes;
    bytes.Attach(stream);
    TTextScanner scan(bytes, stream->Position());
    enum { kSeekStart, kCode, kWidth, kHeight, kPalette, kRest } state = kSeekStart;
    TByteBuffer digits;
    int slot = 0;
    bool ended = false;
    uint8_t token;
    while (!ended && scan.Next(token)) {
      if (token == kPictureEnd) break;
      if (token == kHeaderEnd) {
        ended = true;
      } else if (state == kSeekStart) {
        if (token == kHeaderStart) state = kCode;
      } else if (state == kCode) {
        if (!ValidCode(token)) return false;
        code = token;
        palette.Count = kPaletteSizes[code];
        DefaultPalette(palette);
        state = kWidth;
      } else if (state == kWidth || state == kHeight) {
        digits.Append(token);
        if (digits.Count() < kDimensionDigits) continue;
        (state == kWidth ? width : height) = static_cast<int>(DigitsToValue(digits, 64));
        digits.Data.clear();
        state = state == kWidth ? kHeight : kPalette;
      } else if (state == kPalette) {
        digits.Append(token);
        if (digits.Count() < kColorDigits) continue;
        const int64_t value = DigitsToValue(digits, 64);
        digits.Data.clear();
        TripleFromColor(static_cast<TColor>(value), palette.Triples[slot]);
        palette.Colors[slot] = static_cast<TColor>(value);
        if (++slot == palette.Count) state = kRest;
      }
    }
    LeaveStreamAt(*stream, scan.Position());
    return ended && code >= 1 && width >= 1 && height >= 1;
  } catch (const std::exception&) {
    return false;
  }
}

bool TTextPicture::ReadPixels(TStream* stream, int code, TBitmap* bitmap, const TPaletteTable& palette) {
  if (!stream || !bitmap || !ValidCode(code)) return false;
  try {
    TByteImage image;
    image.SetBitmap(bitmap);
    TPixelDecoder decoder(code, palette, image);
    TByteStream bytes;
    bytes.Attach(stream);
    const int64_t size = std::max<int64_t>(bytes.Size(), 1);
    // The text goes to the decoder a window at a time, cut where progress is due (every
    // 10,000 bytes). Digits after the last pixel are passed over up to the '#', so that the
    // stream is left after the picture.
    int64_t pos = stream->Position();
    int64_t checkpoint = pos + kProgressBytes;
    while (!decoder.Ended()) {
      const std::span<const uint8_t> window = bytes.WindowAt(pos);
      if (window.empty()) break;
      const auto toCheckpoint = static_cast<size_t>(checkpoint - pos);
      pos += static_cast<int64_t>(decoder.Decode(window.first(std::min(window.size(), toCheckpoint))));
      if (pos == checkpoint) {
        ThrottledProgress(pos * 100 / size, "Loading");
        checkpoint += kProgressBytes;
      }
    }
    LeaveStreamAt(*stream, pos);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TTextPicture::WriteHeader(TStream* stream, const TBitmap* bitmap, int code, int width, int height,
                               TPaletteTable& palette) {
  if (!stream || !bitmap || !ValidCode(code)) return false;
  if (width < 0 || height < 0 || width > kLargestDimension || height > kLargestDimension) return false;
  try {
    if (!PaletteFromBitmap(bitmap, palette, kPaletteSizes[code])) return false;
    TByteBuffer digits;
    digits.Append(kHeaderStart);
    digits.Append(static_cast<uint8_t>(code));
    for (const int dimension : {width, height}) {
      AppendDigits(dimension, digits, 64);
      digits.Data.pop_back();
    }
    for (int i = 0; i < palette.Count; ++i) AppendDigits(palette.Colors[i], digits, 64);
    std::string text;
    for (uint8_t d : digits.Data) text.push_back(kAlphabet[d]);
    text.push_back('~');
    TByteStream bytes;
    bytes.Attach(stream);
    int64_t pos = stream->Position();
    if (!bytes.WriteText(pos, text) || !bytes.Flush()) return false;
    return LeaveStreamAt(*stream, pos);
  } catch (const std::exception&) {
    return false;
  }
}

bool TTextPicture::WritePixels(TStream* stream, int layout, int code, const TBitmap* bitmap,
                               const TPaletteTable& palette) {
  if (!stream || !bitmap || !ValidCode(code) || bitmap->Empty()) return false;
  try {
    // A colour beyond the palette (a picture of more colours than the code holds) is written
    // as the nearest palette colour.
    TNearestPaletteColor lookup(palette);
    const int perDigit = kPixelsPerDigit[code];
    const int lineLength = layout == kLayoutPieces ? kPieceDigits : layout == kLayoutLines ? kLineDigits : 0;
    TByteStream bytes;
    bytes.Attach(stream);
    int64_t pos = stream->Position();
    if (!WriteLineBreak(bytes, pos, layout, false)) return false;
    uint8_t slots[6] = {};
    int filled = 0, onLine = 0, piece = 1;
    auto writeDigit = [&] {
      uint8_t digit;
      PackDigit(slots, code, digit);
      DigitToChar(digit);
      return bytes.WriteByte(pos++, digit);
    };
    for (int y = 0; y < bitmap->Height(); ++y) {
      ThrottledProgress((int64_t{y} + 1) * 100 / bitmap->Height(), "Saving");
      const uint8_t* row = bitmap->ScanLine(y);
      for (int x = 0; x < bitmap->Width(); ++x, row += 3) {
        const int index = lookup.Find(TColorTriple{row[0], row[1], row[2]});
        slots[filled++] = static_cast<uint8_t>(std::max(index, 0));
        if (filled < perDigit) continue;
        filled = 0;
        if (!writeDigit()) return false;
        if (lineLength == 0 || ++onLine < lineLength) continue;
        onLine = 0;
        const bool lineEnd = layout == kLayoutPieces && ++piece == kPiecesPerLine;
        if (lineEnd) piece = 0;
        if (!WriteLineBreak(bytes, pos, layout, lineEnd)) return false;
      }
    }
    if (filled > 0) {
      std::fill(slots + filled, slots + perDigit, 0);
      if (!writeDigit()) return false;
    }
    if (!bytes.WriteByte(pos++, '#') || !bytes.Flush()) return false;
    return LeaveStreamAt(*stream, pos);
  } catch (const std::exception&) {
    return false;
  }
}

bool TTextPicture::WriteLineBreak(TByteStream& stream, int64_t& pos, int layout, bool withLineEnd) {
  if (layout == kLayoutPieces) return stream.WriteText(pos, withLineEnd ? "'+\r\n'" : "'+'");
  if (layout == kLayoutLines) return stream.WriteText(pos, "\r\n");
  // The remaining layout has no breaks, so nothing is written and pos stays.
  return true;
}

// The first pixel takes the lowest bits: with code 2, the indices 1 and 3 give 1 | 3 << 2 = 13. An
// index too large for the code loses its upper bits.
bool TTextPicture::PackDigit(const uint8_t* indices, int code, uint8_t& digit) {
  if (!ValidCode(code)) return false;
  const int mask = (1 << code) - 1;
  int value = 0;
  for (int k = 0; k < kPixelsPerDigit[code]; ++k) value |= (indices[k] & mask) << (k * code);
  digit = static_cast<uint8_t>(value);
  return true;
}

bool TTextPicture::UnpackDigit(uint8_t digit, int code, TByteBuffer& indices, int maxIndex) {
  if (!ValidCode(code)) return false;
  const int mask = (1 << code) - 1;
  for (int k = 0; k < kPixelsPerDigit[code]; ++k) {
    // Undoes PackDigit: with code 2, 13 gives 13 & 3 = 1, then 13 >> 2 & 3 = 3. From code 4 on the
    // whole digit is one index and is clamped, not masked: with code 4 and maxIndex 15, digit 20
    // becomes 15, not 4.
    const int index = code <= 3 ? (digit >> (k * code)) & mask : digit;
    if (!indices.Append(static_cast<uint8_t>(std::clamp(index, 0, std::max(maxIndex, 0))))) return false;
  }
  return true;
}

// Converts in place; a byte that is not a digit is left as it was.
bool TTextPicture::CharToDigit(uint8_t& c) {
  if (kByteClass[c] >= 64) return false;
  c = kByteClass[c];
  return true;
}

bool TTextPicture::DigitToChar(uint8_t& d) {
  if (d >= 64) return false;
  d = static_cast<uint8_t>(kAlphabet[d]);
  return true;
}

// Appends four digits whatever the value, least significant first: in base 64, 300 gives 44, 4, 0,
// 0. Negative values count as 0 and those of base^4 or more as base^4 - 1. A base below 2 appends
// nothing, since base 0 would divide by zero.
void TTextPicture::AppendDigits(int64_t value, TByteBuffer& buffer, int base) {
  if (base < 2) return;
  const int64_t largest = int64_t{base} * base * base * base - 1;
  value = std::clamp<int64_t>(value, 0, largest);
  for (int i = 0; i < 4; ++i, value /= base) buffer.Append(static_cast<uint8_t>(value % base));
}

// The inverse of AppendDigits: 44, 4 in base 64 gives 44 + 4 * 64 = 300. Digits after the sixth
// are ignored, and an empty buffer gives 0.
int64_t TTextPicture::DigitsToValue(const TByteBuffer& buffer, int base) {
  int64_t value = 0;
  int64_t weight = 1;
  for (int64_t i = 0; i < std::min<int64_t>(buffer.Count(), 6); ++i, weight *= base) value += buffer.Data[i] * weight;
  return value;
}

bool TTextPicture::DefaultPalette(TPaletteTable& palette) {
  // Count is an input: the caller sets it first, as ReadHeader does from the colour code. Entries
  // after the eighth become black.
  const int count = std::clamp(palette.Count, 0, 256);
  for (int i = 0; i < count; ++i) {
    palette.Colors[i] = i < 8 ? kDefaultColors[i] : clBlack;
    TripleFromColor(palette.Colors[i], palette.Triples[i]);
  }
  return true;
}

bool TTextPicture::LoadFromString(const std::string& text) {
  try {
    TMemoryStream stream(text);
    LoadFromStream(stream);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::unique_ptr<TBitmap> TTextPicture::BitmapFromString(const std::string& text) {
  auto result = std::make_unique<TBitmap>();
  try {
    if (LoadFromString(text)) result->Assign(Bitmap());
    result->SetPixelFormat(TPixelFormat::pf24bit);
  } catch (const std::exception&) {
  }
  return result;
}

std::unique_ptr<TBitmap> TextPictureToBitmap(const std::string& text) {
  try {
    TTextPicture picture;
    return picture.BitmapFromString(text);
  } catch (const std::exception&) {
    return nullptr;
  }
}
