// The byte sources of the GIF reader.
#include "formats/gif/GifSource.h"

#include <algorithm>
#include <cstring>

#include "platform/Stream.h"

namespace {
// How many bytes from the start are zero: 64 bytes are looked at a time, as words, until
// one of them is not, and then byte by byte.
size_t ZeroRun(std::span<const uint8_t> bytes) {
  constexpr size_t kStep = 64;
  size_t run = 0;
  for (; run + kStep <= bytes.size(); run += kStep) {
    uint64_t words[kStep / 8];
    std::memcpy(words, bytes.data() + run, kStep);
    uint64_t any = 0;
    for (const uint64_t word : words) any |= word;
    if (any) break;
  }
  while (run < bytes.size() && bytes[run] == 0) ++run;
  return run;
}
}  // namespace

int64_t TGifSource::SkipZeros(int64_t pos) {
  for (std::span<const uint8_t> bytes; !(bytes = Bytes(pos, kLongestRun)).empty();) {
    const size_t run = ZeroRun(bytes);
    pos += static_cast<int64_t>(run);
    if (run < bytes.size()) return pos;
  }
  return pos;
}

std::span<const uint8_t> TGifStringSource::Bytes(int64_t pos, size_t) {
  if (pos < 0 || pos >= Size()) return {};
  return {reinterpret_cast<const uint8_t*>(data_.data()) + pos, data_.size() - static_cast<size_t>(pos)};
}

TGifStreamSource::TGifStreamSource(TStream& stream)
    : stream_(stream), start_(stream.Position()), size_(std::max<int64_t>(stream.Size() - start_, 0)) {}

std::span<const uint8_t> TGifStreamSource::Bytes(int64_t pos, size_t count) {
  if (pos < 0 || pos >= size_) return {};
  const int64_t windowEnd = windowStart_ + static_cast<int64_t>(window_.size());
  const int64_t wanted = std::min<int64_t>(pos + static_cast<int64_t>(std::min(count, kLongestRun)), size_);
  if (pos < windowStart_ || wanted > windowEnd) MoveWindow(pos);
  const size_t offset = static_cast<size_t>(pos - windowStart_);
  if (offset >= window_.size()) return {};
  return {window_.data() + offset, window_.size() - offset};
}

void TGifStreamSource::MoveWindow(int64_t pos) {
  const int64_t asked = std::min<int64_t>(kWindow, size_ - pos);
  // Reading on from the window's end needs no seek.
  const bool there = pos == windowStart_ + static_cast<int64_t>(window_.size()) || stream_.Seek(start_ + pos);
  window_.resize(static_cast<size_t>(asked));
  const int64_t got = there ? stream_.ReadUpTo(window_.data(), asked) : 0;
  window_.resize(static_cast<size_t>(got));
  windowStart_ = pos;
  // A stream that ends before its size said ends the bytes there.
  if (got < asked) size_ = pos + got;
}
