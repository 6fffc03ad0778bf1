// Where the GIF reader takes its bytes from: a byte string that the caller holds, or a stream
// read forward through a window of the source's own. The reader walks the blocks and the
// image's sub-blocks through it, so that what the reader passes over (zero bytes, extensions,
// whatever follows the first image) is read at most once and never held.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TStream;

class TGifSource {
 public:
  // The most bytes that one call of Bytes is sure to give at once.
  static constexpr size_t kLongestRun = 1024;

  virtual ~TGifSource() = default;
  // How many bytes there are; positions run from 0 to Size() - 1.
  virtual int64_t Size() const = 0;
  // The bytes from pos on: at least min(count, Size() - pos) of them for a count up to
  // kLongestRun, and possibly more; empty at or past the end. Valid until the next call.
  virtual std::span<const uint8_t> Bytes(int64_t pos, size_t count) = 0;

  // The byte at pos, -1 at or past the end.
  int At(int64_t pos) {
    const std::span<const uint8_t> bytes = Bytes(pos, 1);
    return bytes.empty() ? -1 : bytes[0];
  }
  // The first position from pos on that holds a byte other than zero; Size() when none does.
  int64_t SkipZeros(int64_t pos);
};

// The bytes of a string that outlives the source.
class TGifStringSource : public TGifSource {
 public:
  explicit TGifStringSource(const std::string& data) : data_(data) {}
  int64_t Size() const override { return static_cast<int64_t>(data_.size()); }
  std::span<const uint8_t> Bytes(int64_t pos, size_t count) override;

 private:
  const std::string& data_;
};

// The bytes of a stream from its position at construction on, read through a window of
// kWindow bytes; a read past the window moves it there. The stream's own failures raise.
class TGifStreamSource : public TGifSource {
 public:
  static constexpr size_t kWindow = 64 * 1024;

  explicit TGifStreamSource(TStream& stream);
  int64_t Size() const override { return size_; }
  std::span<const uint8_t> Bytes(int64_t pos, size_t count) override;

 private:
  // Reads the window from pos on.
  void MoveWindow(int64_t pos);

  TStream& stream_;
  int64_t start_ = 0;
  int64_t size_ = 0;
  // Where the window starts, and what it holds.
  int64_t windowStart_ = 0;
  std::vector<uint8_t> window_;
};
