// TByteStream: the window moves, write-back and the parsing helpers.
#include "formats/ByteStream.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

int HexValue(uint8_t c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

bool IsLineBreak(uint8_t c) { return c == 10 || c == 13; }

// Above every limit a caller can set, so a longer number always takes the limit.
constexpr int64_t kNumberCeiling = 65536;
}  // namespace

void TByteStream::Reset() {
  stream_ = nullptr;
  DropWindow();
  size_ = 0;
  readMode_ = 0;
}

void TByteStream::Attach(TStream* stream) {
  if (!stream) {
    Reset();
    return;
  }
  if (!Flush()) return;
  try {
    size_ = stream->Size();
  } catch (const std::exception&) {
    return;
  }
  stream_ = stream;
  DropWindow();
}

void TByteStream::SetReadMode(int mode) { readMode_ = std::clamp(mode, 0, 2); }

void TByteStream::DropWindow() {
  // A start of -1 makes the quick checks in ReadByte and WriteByte miss, which sends the next
  // access through the slow path.
  bufferStart_ = -1;
  bufferCount_ = 0;
  dirty_ = false;
}

bool TByteStream::LoadWindow(int64_t pos) {
  int64_t start = pos;
  if (readMode_ == 1) start = std::max<int64_t>(pos - (kWindowSize - 1), 0);
  if (readMode_ == 2) start = std::max<int64_t>(pos - (kWindowSize / 2 - 1), 0);
  try {
    if (stream_->Position() != start && !stream_->Seek(start)) return false;
    DropWindow();
    bufferStart_ = stream_->Position();
    const int64_t n = stream_->Read(buffer_, kWindowSize);
    bufferCount_ = static_cast<int>(std::clamp<int64_t>(n, 0, kWindowSize));
  } catch (const std::exception&) {
    DropWindow();
    return false;
  }
  return true;
}

bool TByteStream::ReadByteSlow(int64_t pos, uint8_t& b) {
  if (!stream_ || pos < 0) return false;
  if (dirty_ && !Flush()) return false;
  if (!LoadWindow(pos)) return false;
  // A window loaded near the end of the stream can be short or empty; a position beyond its bytes
  // fails here.
  if (pos < bufferStart_ || pos - bufferStart_ >= bufferCount_) return false;
  b = buffer_[pos - bufferStart_];
  return true;
}

bool TByteStream::WriteByteSlow(int64_t pos, uint8_t b) {
  if (!stream_ || pos < 0) return false;
  if (dirty_ && !Flush()) {
    DropWindow();
    return false;
  }
  if (!LoadWindow(pos)) return false;
  // The test uses the window's capacity, not its filled part, so that writing can extend the
  // stream. With 100 bytes and mode 0, writing at 100 loads an empty window starting there, and
  // PutInWindow raises its count to 1 and size_ to 101.
  if (pos < bufferStart_ || pos - bufferStart_ >= kWindowSize) return false;
  PutInWindow(static_cast<int>(pos - bufferStart_), b);
  return true;
}

bool TByteStream::WriteText(int64_t& pos, std::string_view text) {
  for (const char c : text) {
    if (!WriteByte(pos, static_cast<uint8_t>(c))) return false;
    ++pos;
  }
  return true;
}

bool TByteStream::Flush() {
  if (!stream_ || bufferCount_ == 0 || !dirty_) return true;
  try {
    if (!stream_->Seek(bufferStart_)) return false;
    if (stream_->Write(buffer_, bufferCount_) != bufferCount_) return false;
  } catch (const std::exception&) {
    return false;
  }
  dirty_ = false;
  return true;
}

bool TByteStream::ReadLine(int64_t& pos, int64_t endPos, int64_t& lineStart, int64_t& lineEnd, uint8_t ch,
                           int64_t& chPos) {
  chPos = -1;
  if (pos < 0) pos = 0;
  // An empty stream gives -1 here, which is below pos, so the call returns false.
  if (endPos < 0) endPos = size_ - 1;
  if (endPos < pos) return false;
  lineStart = pos;
  lineEnd = pos - 1;
  for (int64_t i = pos; i <= endPos; ++i) {
    uint8_t c;
    if (!ReadByte(i, c)) return false;
    if (chPos == -1 && c == ch) chPos = i;
    if (!IsLineBreak(c) && i != endPos) continue;
    lineEnd = IsLineBreak(c) ? i - 1 : i;
    if (i == endPos) {
      pos = endPos + 1;
      return true;
    }
    for (int64_t j = i; j <= endPos; ++j) {
      pos = j;
      uint8_t next;
      if (!ReadByte(j, next) || !IsLineBreak(next)) break;
    }
    return true;
  }
  return false;
}

int64_t TByteStream::FindByte(uint8_t ch, int64_t from, int64_t to) {
  for (int64_t i = from; i <= to; ++i) {
    uint8_t c;
    if (!ReadByte(i, c)) return -1;
    if (c == ch) return i;
  }
  return -1;
}

std::string TByteStream::ReadText(int64_t from, int64_t to) {
  std::string text;
  try {
    for (int64_t i = from; i <= to; ++i) {
      uint8_t c;
      if (!ReadByte(i, c)) break;
      text.push_back(static_cast<char>(c));
    }
  } catch (const std::exception&) {
  }
  return text;
}

bool TByteStream::ParseNumbers(int64_t from, int64_t to, int max, TWordBuffer& numbers) {
  if (max < 0 || max > 65535) max = 65535;
  std::vector<uint16_t> found;
  try {
    int64_t value = -1;
    auto close = [&] {
      if (value >= 0) found.push_back(static_cast<uint16_t>(std::min<int64_t>(value, max)));
      value = -1;
    };
    for (int64_t i = from; i <= to; ++i) {
      uint8_t c;
      if (!ReadByte(i, c)) break;
      if (IsDigit(c)) {
        value = std::min(std::max<int64_t>(value, 0) * 10 + (c - '0'), kNumberCeiling);
      } else {
        close();
      }
    }
    close();
  } catch (const std::exception&) {
    return false;
  }
  bool pushed = false;
  for (auto n = found.rbegin(); n != found.rend(); ++n) {
    if (!numbers.Append(*n)) break;
    pushed = true;
  }
  return pushed;
}

bool TByteStream::PopNumber(TWordBuffer& numbers, int& n) {
  if (numbers.Data.empty()) return false;
  n = numbers.Data.back();
  numbers.Data.pop_back();
  return true;
}

bool TByteStream::ParseHexBytes(int64_t from, int64_t to, TByteBuffer& buffer) {
  bool appended = false;
  // The last position used as a digit, so that an 'x' standing in a digit's place does not start
  // another byte. In "0x1xA5" the pair "1x" gives 0x10, and the second 'x' is then skipped.
  int64_t consumed = from - 1;
  for (int64_t i = from; i <= to; ++i) {
    uint8_t c;
    if (!ReadByte(i, c)) break;
    if (i <= consumed || (c != 'x' && c != 'X')) continue;
    uint8_t high;
    uint8_t low;
    if (!ReadByte(i + 1, high) || !ReadByte(i + 2, low)) break;
    if (!buffer.Append(static_cast<uint8_t>(HexValue(high) * 16 + HexValue(low)))) break;
    consumed = i + 2;
    appended = true;
  }
  return appended;
}

bool TByteStream::AppendHexByte(uint8_t b, TByteBuffer& buffer) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const uint8_t text[4] = {'0', 'x', static_cast<uint8_t>(kDigits[b >> 4]), static_cast<uint8_t>(kDigits[b & 15])};
  try {
    buffer.Data.insert(buffer.Data.end(), text, text + 4);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}
