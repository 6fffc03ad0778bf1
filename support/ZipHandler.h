// The inflater of the packed store's zlib-encoded items.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Stream.h"
#include "platform/Types.h"

class TZipHandler : public TObject {
 public:
  // Inflates the zlib stream that starts at the stream's position, up to the end of the zlib
  // stream or of the input, asking zlib for 1,000 bytes at a time. On success the stream holds
  // exactly the inflated bytes, at position 0, and the error text is empty. False when zlib
  // rejects the data ("Out of memory") or the output would pass limit bytes ("Data
  // corrupt"); the stream is then unchanged.
  bool Inflate(TMemoryStream& stream, int64_t limit, std::string& errorText) const;
};

// The one TZipHandler, created on first use; nullptr when it cannot be created.
TZipHandler* ZipHandler();
