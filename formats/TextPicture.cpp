// TTextPicture: the Text Picture reader and writer.
#include "formats/TextPicture.h"

#include <algorithm>
#include <array>
#include <exception>

#include "formats/ByteImage.h"
#include "formats/ByteStream.h"
#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"

namespace {
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz()";

// What a byte means: its digit value 0..63, or one of these.
enum : uint8_t { kIgnored = 64, kCommentOpen, kCommentClose, kHeaderEnd, kPictureEnd, kCheckpoint };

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
constexpr int64_t kLargestDimension = 64 * 64 * 64 - 1;
constexpr int64_t kProgressBytes = 10000;
constexpr int kPieceDigits = 250;
constexpr int kLineDigits = 68;
constexpr int kPiecesPerLine = 4;

constexpr TColor kDefaultColors[8] = {RGB(0, 0, 0),   RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(0, 255, 0),
                                      RGB(0, 0, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 255, 255)};

bool ValidCode(int code) { return code >= 1 && code <= 6; }

// Walks the text from a position, keeping the comment level, and yields the bytes that count
// (digits, '~' and '#' outside comments). With a checkpoint interval it also yields
// kCheckpoint each time that many more bytes have been passed.
class TTextScanner {
 public:
  TTextScanner(TByteStream& bytes, int64_t pos, int64_t checkpointInterval = 0)
      : bytes_(bytes),
        pos_(pos),
        interval_(checkpointInterval),
        checkpoint_(checkpointInterval > 0 ? pos + checkpointInterval : INT64_MAX) {}

  // False at the end of the data.
  bool Next(uint8_t& token) {
    for (;;) {
      uint8_t c;
      if (!bytes_.ReadByte(pos_, c) || (c == 0 && endAtNul_)) return false;
      ++pos_;
      const uint8_t kind = kByteClass[c];
      if (kind == kCommentOpen) {
        ++level_;
      } else if (kind == kCommentClose) {
        --level_;
      } else if (level_ == 0 && kind != kIgnored) {
        token = kind;
        return true;
      }
      if (pos_ >= checkpoint_) {
        checkpoint_ += interval_;
        token = kCheckpoint;
        return true;
      }
    }
  }
  // The position after the last byte passed.
  int64_t Position() const { return pos_; }
  // From now on a NUL byte ends the data: the header is text, and a file with binary bytes
  // there is something else, which is not read on.
  void EndAtNulByte() { endAtNul_ = true; }

 private:
  TByteStream& bytes_;
  int64_t pos_;
  int64_t level_ = 0;
  int64_t interval_;
  int64_t checkpoint_;
  bool endAtNul_ = false;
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
  TPaletteTable palette;
  if (!PaletteFromBitmap(&Bitmap(), palette, kPaletteSizes[6])) return 1;
  return static_cast<uint8_t>(BitsForColors(palette.Count));
}

void TTextPicture::AssignSettings(const TPictureFrame& source) {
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
  status = ErrorText::OutOfMemory;
  TBitmap fresh(width, height);
  fresh.SetPixelFormat(TPixelFormat::pf24bit);
  Bitmap().Swap(fresh);
  return ReadPixels(&stream, code, &Bitmap(), palette);
}

bool TTextPicture::WritePicture(TStream& stream, std::string&) {
  TPaletteTable palette;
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
    scan.EndAtNulByte();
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
    // The pixels of every digit value, unpacked once.
    std::array<std::array<TColorTriple, 6>, 64> pixelsOf;
    const int perDigit = kPixelsPerDigit[code];
    for (int value = 0; value < 64; ++value) {
      TByteBuffer indices;
      UnpackDigit(static_cast<uint8_t>(value), code, indices, std::max(palette.Count - 1, 0));
      for (int k = 0; k < perDigit; ++k) pixelsOf[value][k] = palette.Triples[indices.Data[k]];
    }
    TByteStream bytes;
    bytes.Attach(stream);
    const int64_t size = std::max<int64_t>(bytes.Size(), 1);
    TByteImage image;
    image.SetBitmap(bitmap);
    TTextScanner scan(bytes, stream->Position(), kProgressBytes);
    // Digits after the last pixel are passed over up to the '#', so that the stream is left
    // after the picture.
    bool full = false;
    uint8_t token;
    while (scan.Next(token)) {
      if (token == kPictureEnd) break;
      if (token == kCheckpoint) ThrottledProgress(scan.Position() * 100 / size, "Loading");
      if (token >= 64 || full) continue;
      for (int k = 0; k < perDigit && !full; ++k) full = !image.WritePixel(pixelsOf[token][k]);
    }
    LeaveStreamAt(*stream, scan.Position());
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
  return true;
}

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
    const int index = code <= 3 ? (digit >> (k * code)) & mask : digit;
    if (!indices.Append(static_cast<uint8_t>(std::clamp(index, 0, std::max(maxIndex, 0))))) return false;
  }
  return true;
}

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

void TTextPicture::AppendDigits(int64_t value, TByteBuffer& buffer, int base) {
  if (base < 2) return;
  const int64_t largest = int64_t{base} * base * base * base - 1;
  value = std::clamp<int64_t>(value, 0, largest);
  for (int i = 0; i < 4; ++i, value /= base) buffer.Append(static_cast<uint8_t>(value % base));
}

int64_t TTextPicture::DigitsToValue(const TByteBuffer& buffer, int base) {
  int64_t value = 0;
  int64_t weight = 1;
  for (int64_t i = 0; i < std::min<int64_t>(buffer.Count(), 6); ++i, weight *= base) value += buffer.Data[i] * weight;
  return value;
}

bool TTextPicture::DefaultPalette(TPaletteTable& palette) {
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
