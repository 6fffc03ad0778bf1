// The Qt device over a TStream.
#include "platform/StreamDevice.h"

#include <algorithm>

TStreamDevice::TStreamDevice(TStream& stream)
    : stream_(stream), start_(stream.Position()), size_(std::max<int64_t>(stream.Size() - start_, 0)) {
  // Unbuffered: every read comes through readData at the position the device keeps itself.
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool TStreamDevice::seek(qint64 position) {
  if (position < 0 || position > size_ || !QIODevice::seek(position)) return false;
  at_ = position;
  return true;
}

qint64 TStreamDevice::readData(char* data, qint64 maxSize) {
  try {
    if (stream_.Position() != start_ + at_ && !stream_.Seek(start_ + at_)) return -1;
    const int64_t got = stream_.ReadUpTo(data, std::clamp<int64_t>(size_ - at_, 0, maxSize));
    at_ += got;
    return got;
  } catch (...) {
    return -1;
  }
}
