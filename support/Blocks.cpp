// Length-prefixed blocks and zlib-compressed text.
#include "support/Blocks.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/ErrorTexts.h"

namespace {

constexpr int kInflateStep = 4096;
constexpr int kDeflateStep = 65536;
// zlib counts input in unsigned int; longer inputs are fed in pieces of this size.
constexpr size_t kInputPiece = size_t{1} << 30;

// Hands zlib the next piece of input once it has used up the last one.
void FeedInput(z_stream& stream, const std::string& input, size_t& fed) {
  if (stream.avail_in != 0 || fed >= input.size()) return;
  const size_t piece = std::min(kInputPiece, input.size() - fed);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + fed));
  stream.avail_in = static_cast<uInt>(piece);
  fed += piece;
}

// One complete zlib stream of input at level 1; false when zlib fails.
bool Deflate(const std::string& input, std::string& output) {
  z_stream stream{};
  if (deflateInit(&stream, 1) != Z_OK) return false;
  size_t fed = 0;
  char buffer[kDeflateStep];
  int status = Z_OK;
  try {
    while (status == Z_OK) {
      FeedInput(stream, input, fed);
      const int flush = fed >= input.size() ? Z_FINISH : Z_NO_FLUSH;
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = kDeflateStep;
      status = deflate(&stream, flush);
      output.append(buffer, kDeflateStep - stream.avail_out);
      if (status == Z_BUF_ERROR) status = Z_OK;  // no progress this round; more to come
    }
  } catch (...) {
    deflateEnd(&stream);
    throw;
  }
  deflateEnd(&stream);
  return status == Z_STREAM_END;
}

// Inflates in steps of 4,096 bytes up to the end of the stream or of the input, or until
// maxBytes are out. False when zlib rejects the data, or when the stream holds more than
// maxBytes and the rest is wanted too (whole).
bool Inflate(const std::string& input, std::string& output, int64_t maxBytes, bool whole) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  size_t fed = 0;
  char buffer[kInflateStep];
  bool ok = true;
  try {
    for (;;) {
      FeedInput(stream, input, fed);
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = kInflateStep;
      const int status = inflate(&stream, Z_NO_FLUSH);
      const size_t produced = kInflateStep - stream.avail_out;
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        ok = false;
        break;
      }
      if (static_cast<int64_t>(output.size() + produced) > maxBytes) {
        output.append(buffer, static_cast<size_t>(maxBytes - static_cast<int64_t>(output.size())));
        ok = !whole;
        break;
      }
      output.append(buffer, produced);
      // Z_BUF_ERROR: nothing more can be done, so the input is used up (a stream cut short).
      if (status == Z_STREAM_END || status == Z_BUF_ERROR) break;
    }
  } catch (...) {
    inflateEnd(&stream);
    throw;
  }
  inflateEnd(&stream);
  return ok;
}

// The zlib stream of a compressed text: the text itself, or the bytes of its block.
bool StreamOf(std::string& text, int mode) {
  if (mode != kWrappedText) return true;
  int32_t position = 1;
  std::string block;
  if (!ReadBlock(position, text, block)) return false;
  text = std::move(block);
  return true;
}

}  // namespace

int32_t BytesToInt(const std::string& bytes) {
  if (bytes.size() < 4) return 0;
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
  return static_cast<int32_t>(value);
}

void IntToBytes(int32_t value, std::string& bytes) {
  const auto bits = static_cast<uint32_t>(value);
  bytes.assign(4, '\0');
  for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

bool AppendBlock(std::string& buffer, const std::string& piece) {
  if (piece.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  try {
    std::string count;
    IntToBytes(static_cast<int32_t>(piece.size()), count);
    buffer.reserve(buffer.size() + 4 + piece.size());
    buffer += count;
    buffer += piece;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ReadBlock(int32_t& position, const std::string& source, std::string& block) {
  if (position < 1) return false;
  const auto start = static_cast<size_t>(position - 1);
  const std::string countBytes = start < source.size() ? source.substr(start, 4) : std::string();
  const int32_t count = BytesToInt(countBytes);
  if (count < 0) return false;
  const int64_t next = int64_t{position} + 4 + count;
  if (next > std::numeric_limits<int32_t>::max()) return false;
  const size_t first = start + 4;
  // Built apart first: the caller may read a block of a string into that same string.
  std::string bytes = first < source.size() ? source.substr(first, static_cast<size_t>(count)) : std::string();
  const bool complete = bytes.size() == static_cast<size_t>(count);
  block = std::move(bytes);
  position = static_cast<int32_t>(next);
  return complete;
}

bool CompressText(std::string& data, std::string& errorText, int mode) {
  errorText = ErrorText::OutOfMemory;
  std::string input;
  input.swap(data);
  try {
    std::string stream;
    if (!Deflate(input, stream)) return false;
    if (mode != kWrappedText) {
      data = std::move(stream);
      return true;
    }
    if (AppendBlock(data, stream)) return true;
  } catch (const std::exception&) {
  }
  data.clear();
  return false;
}

bool DecompressText(std::string& data, std::string& errorText, int mode, int64_t maxBytes) {
  errorText = ErrorText::UnknownFormat;
  std::string input;
  input.swap(data);
  if (!StreamOf(input, mode)) return false;
  errorText = ErrorText::OutOfMemory;
  try {
    std::string output;
    if (!Inflate(input, output, maxBytes, true)) return false;
    data = std::move(output);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool DecompressPrefix(const std::string& data, std::string& errorText, int mode, int64_t count, std::string& prefix) {
  prefix.clear();
  errorText = ErrorText::UnknownFormat;
  try {
    std::string input = data;
    if (!StreamOf(input, mode)) return false;
    errorText = ErrorText::OutOfMemory;
    if (Inflate(input, prefix, count, false)) return true;
  } catch (const std::exception&) {
  }
  prefix.clear();
  return false;
}
