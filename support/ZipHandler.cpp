// Inflating one packed-store item into memory, bounded by the size the caller allows.
#include "support/ZipHandler.h"

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <limits>

#include "platform/ErrorTexts.h"
#include "platform/ServiceInstance.h"

namespace {

constexpr int kInflateStep = 1000;

enum class TInflateResult { kDone, kRejected, kTooLong };

// start must not exceed the input's size, since the subtraction below is unsigned. Output may hold
// a partial result when this fails, so the caller passes a string of its own.
TInflateResult InflateInto(const std::string& input, size_t start, int64_t limit, std::string& output) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return TInflateResult::kRejected;
  const size_t available = input.size() - start;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + start));
  zs.avail_in = static_cast<uInt>(std::min<size_t>(available, std::numeric_limits<uInt>::max()));
  char buffer[kInflateStep];
  TInflateResult result = TInflateResult::kDone;
  try {
    for (;;) {
      zs.next_out = reinterpret_cast<Bytef*>(buffer);
      zs.avail_out = kInflateStep;
      const int status = inflate(&zs, Z_NO_FLUSH);
      // Z_BUF_ERROR is let through, so a stream that is cut short ends as kDone with the bytes
      // decoded up to there.
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        result = TInflateResult::kRejected;
        break;
      }
      const size_t produced = kInflateStep - zs.avail_out;
      // Tested before appending, so output never grows past the limit. With a limit of 1500, a
      // first full step of 1000 is kept and a second one, making 2000, gives kTooLong; exactly
      // 1500 would pass.
      if (static_cast<int64_t>(output.size() + produced) > limit) {
        result = TInflateResult::kTooLong;
        break;
      }
      output.append(buffer, produced);
      // Z_BUF_ERROR: no progress is possible, so the input is used up (a stream cut short).
      if (status == Z_STREAM_END || status == Z_BUF_ERROR) break;
    }
  } catch (const std::exception&) {
    result = TInflateResult::kRejected;
  }
  // Placed after the handler so that zlib's state is also released when append raises.
  inflateEnd(&zs);
  return result;
}

}  // namespace

bool TZipHandler::Inflate(TMemoryStream& stream, int64_t limit, std::string& errorText) const {
  errorText = ErrorText::OutOfMemory;
  const int64_t position = std::clamp<int64_t>(stream.Position(), 0, stream.Size());
  std::string inflated;
  switch (InflateInto(stream.Bytes(), static_cast<size_t>(position), limit, inflated)) {
    case TInflateResult::kRejected:
      return false;
    case TInflateResult::kTooLong:
      errorText = ErrorText::DataCorrupt;
      return false;
    case TInflateResult::kDone:
      break;
  }
  // The stream's own bytes are the input while inflating, so they are replaced only now, once the
  // whole result is ready.
  stream.Bytes() = std::move(inflated);
  stream.Seek(0);
  errorText.clear();
  return true;
}

TZipHandler* ZipHandler() { return ServiceInstance<TZipHandler>(); }
