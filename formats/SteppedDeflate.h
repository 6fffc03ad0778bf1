// TSteppedDeflate: one zlib stream at level 1, the same bytes as the compressed text of the
// support library, made step by step so that a caller racing it against another size can
// stop as soon as its output is known to be larger.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The next piece of the input, its bytes borrowed until the next call; empty at the end.
using TDeflateInput = std::function<std::string_view()>;

class TSteppedDeflate {
 public:
  // The input comes piece by piece, as the stream needs it, so that a race the stream loses
  // early never reads the rest.
  explicit TSteppedDeflate(TDeflateInput input);
  ~TSteppedDeflate();
  TSteppedDeflate(const TSteppedDeflate&) = delete;
  TSteppedDeflate& operator=(const TSteppedDeflate&) = delete;

  // Deflates until the output holds more than limit bytes or the stream is complete.
  // False when zlib fails (also on every later call).
  bool RunPast(int64_t limit);
  bool Finished() const { return finished_; }
  // The zlib stream made so far; the whole stream once Finished.
  const std::string& Output() const { return output_; }
  int64_t OutputSize() const { return static_cast<int64_t>(output_.size()); }

 private:
  bool Step();

  TDeflateInput input_;
  std::string_view piece_;
  bool inputEnded_ = false;
  z_stream stream_{};
  std::string output_;
  bool ready_ = false;
  bool finished_ = false;
  bool failed_ = false;
};
