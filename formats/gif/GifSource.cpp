// The byte sources of the GIF reader.
#include "formats/gif/GifSource.h"

#include <algorithm>

#include "platform/Stream.h"

int64_t TGifSource::SkipZeros(int64_t pos) {
  for (std::span<const uint8_t> bytes; !(bytes = Bytes(pos, kLongestRun)).empty();) {
    const auto nonZero = std::find_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; });
    pos += nonZero - bytes.begin();
    if (nonZero != bytes.end()) return pos;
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
  window_.resize(static_cast<size_t>(asked));
  const int64_t got = stream_.Seek(start_ + pos) ? stream_.ReadUpTo(window_.data(), asked) : 0;
  window_.resize(static_cast<size_t>(got));
  windowStart_ = pos;
  // A stream that ends before its size said ends the bytes there.
  if (got < asked) size_ = pos + got;
}
