// TSteppedDeflate: deflate fed in small pieces. zlib's output does not depend on how the
// input is split, so the stream equals the one made in a single call.
#include "formats/SteppedDeflate.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {
constexpr size_t kInputStep = 64 * 1024;
constexpr size_t kOutputStep = 64 * 1024;
}  // namespace

TSteppedDeflate::TSteppedDeflate(TDeflateInput input) : input_(std::move(input)) {
  // A failed init sets failed_, so RunPast never steps and the destructor skips deflateEnd.
  ready_ = deflateInit(&stream_, 1) == Z_OK;
  failed_ = !ready_;
}

TSteppedDeflate::~TSteppedDeflate() {
  if (ready_) deflateEnd(&stream_);
}

// A later call with a larger limit carries on from here; output may pass the limit by up to one 64
// KiB step.
bool TSteppedDeflate::RunPast(int64_t limit) {
  try {
    while (!failed_ && !finished_ && OutputSize() <= limit) failed_ = !Step();
  } catch (const std::exception&) {
    failed_ = true;
  }
  return !failed_;
}

bool TSteppedDeflate::Step() {
  if (stream_.avail_in == 0 && !inputEnded_) {
    // A long piece spans several steps: 150,000 bytes go in as 65,536, 65,536 and 18,928.
    if (piece_.empty()) piece_ = input_();
    inputEnded_ = piece_.empty();
    const size_t step = std::min(kInputStep, piece_.size());
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece_.data()));
    stream_.avail_in = static_cast<uInt>(step);
    piece_.remove_prefix(step);
  }
  // Once the input has ended, each further step repeats Z_FINISH until the tail is out.
  const int flush = inputEnded_ ? Z_FINISH : Z_NO_FLUSH;
  const size_t before = output_.size();
  output_.resize(before + kOutputStep);
  // The resize may have moved the buffer, so the pointer is set anew.
  stream_.next_out = reinterpret_cast<Bytef*>(output_.data() + before);
  stream_.avail_out = static_cast<uInt>(kOutputStep);
  const int status = deflate(&stream_, flush);
  // Drops the unused room, so that OutputSize counts only bytes deflate wrote.
  output_.resize(before + kOutputStep - stream_.avail_out);
  finished_ = status == Z_STREAM_END;
  return status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR;
}
