// TByteStream: random-access bytes over a TStream that it does not own, through one
// 2048-byte window, with the line, decimal and hexadecimal parsing helpers of the text
// formats. Positions are 0-based stream positions. Nothing here raises.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/ByteBuffers.h"
#include "platform/Stream.h"

class TByteStream {
 public:
  static constexpr int kWindowSize = 2048;

  TByteStream() = default;
  // Writes a dirty window back.
  ~TByteStream() { Flush(); }
  TByteStream(const TByteStream&) = delete;
  TByteStream& operator=(const TByteStream&) = delete;

  // Detaches without writing anything back.
  void Reset();
  // Flushes, then attaches the stream (none means Reset); nothing changes when the flush fails.
  void Attach(TStream* stream);
  // Where a newly loaded window starts: 0 at the requested position, 1 up to 2047 bytes
  // before it, 2 up to 1023 bytes before it.
  void SetReadMode(int mode);

  TStream* Stream() const { return stream_; }
  int64_t Size() const { return size_; }

  // False at or past the end, for a negative position, or without a stream.
  bool ReadByte(int64_t pos, uint8_t& b) {
    if (bufferStart_ >= 0 && pos >= bufferStart_ && pos - bufferStart_ < bufferCount_) {
      b = buffer_[pos - bufferStart_];
      return true;
    }
    return ReadByteSlow(pos, b);
  }
  // The bytes from pos to the end of the window that holds it, loading that window as
  // ReadByte does, for readers that walk many bytes at once; empty where ReadByte is false.
  std::span<const uint8_t> WindowAt(int64_t pos) {
    uint8_t unused;
    if (!ReadByte(pos, unused)) return {};
    const int64_t offset = pos - bufferStart_;
    return {buffer_ + offset, static_cast<size_t>(bufferCount_ - offset)};
  }
  bool WriteByte(int64_t pos, uint8_t b) {
    if (bufferStart_ >= 0 && pos >= bufferStart_ && pos - bufferStart_ < kWindowSize) {
      PutInWindow(static_cast<int>(pos - bufferStart_), b);
      return true;
    }
    return WriteByteSlow(pos, b);
  }
  // Writes text from pos on, advancing pos; at the first failed byte, false with pos there.
  bool WriteText(int64_t& pos, std::string_view text);
  // Writes a dirty window back; true when there was nothing to write or all of it was written.
  bool Flush();

  // The next line from pos up to endPos (a negative endPos means the last byte): any run of
  // CR and LF ends a line and the empty lines inside it are skipped. chPos is the first
  // position of ch on the line or its break, -1 when absent. False when no line is left.
  bool ReadLine(int64_t& pos, int64_t endPos, int64_t& lineStart, int64_t& lineEnd, uint8_t ch, int64_t& chPos);
  // The first position in from..to holding ch; -1 when none or when a read fails first.
  int64_t FindByte(uint8_t ch, int64_t from, int64_t to);
  // The bytes from..to, stopping at the first that cannot be read.
  std::string ReadText(int64_t from, int64_t to);

  // Pushes the decimal numbers of from..to, each limited to max (65535 for -1 or above), so
  // that PopNumber returns them in reading order. A number too long to fit takes the limit.
  // True when at least one number was pushed.
  bool ParseNumbers(int64_t from, int64_t to, int max, TWordBuffer& numbers);
  // Takes the last entry; false when there is none.
  static bool PopNumber(TWordBuffer& numbers, int& n);
  // Appends the bytes written as 'x' or 'X' and two hexadecimal digits in from..to (any other
  // character counts as the digit 0). True when at least one byte was appended.
  bool ParseHexBytes(int64_t from, int64_t to, TByteBuffer& buffer);
  // Appends "0x" and the two lower-case hexadecimal digits of b.
  static bool AppendHexByte(uint8_t b, TByteBuffer& buffer);

 private:
  bool ReadByteSlow(int64_t pos, uint8_t& b);
  bool WriteByteSlow(int64_t pos, uint8_t b);
  void PutInWindow(int i, uint8_t b) {
    buffer_[i] = b;
    if (i >= bufferCount_) {
      bufferCount_ = i + 1;
      if (bufferStart_ + bufferCount_ > size_) size_ = bufferStart_ + bufferCount_;
    }
    dirty_ = true;
  }
  bool LoadWindow(int64_t pos);
  void DropWindow();

  TStream* stream_ = nullptr;
  uint8_t buffer_[kWindowSize] = {};
  int64_t bufferStart_ = -1;
  int bufferCount_ = 0;
  bool dirty_ = false;
  int64_t size_ = 0;
  int readMode_ = 0;
};
