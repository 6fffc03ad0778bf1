// Reading one packed-store item record from a stream.
#include "support/BoxItem.h"

#include <exception>

namespace {

// A bounded reader over the stream: every length is checked against the bytes that remain
// before anything is allocated for it.
class TRecordReader {
 public:
  explicit TRecordReader(TStream& stream) : stream_(stream) {}

  // The count is compared with what remains rather than added to the position, so a huge count
  // cannot overflow the test. A negative count is refused first, which also covers a negative
  // 32-bit length coming from ReadTextValue. After a short read the result is false, with out
  // already resized.
  bool Bytes(int64_t count, std::string& out) {
    if (count < 0 || count > stream_.Size() - stream_.Position()) return false;
    out.resize(static_cast<size_t>(count));
    return stream_.ReadUpTo(out.data(), count) == count;
  }
  bool Byte(uint8_t& value) {
    std::string one;
    if (!Bytes(1, one)) return false;
    value = static_cast<uint8_t>(one[0]);
    return true;
  }
  // A little-endian signed integer of 1, 2 or 4 bytes.
  bool Integer(int size, int32_t& value) {
    std::string bytes;
    if (!Bytes(size, bytes)) return false;
    uint32_t bits = 0;
    for (int i = size - 1; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
    // Moves the value's top bit up to bit 31, so that the right shift copies it back down as the
    // sign. For the single byte FE the shift is 24, the bits become FE000000 and the value is -2.
    // With size 4 the shift is 0.
    const int shift = 32 - 8 * size;
    value = static_cast<int32_t>(bits << shift) >> shift;
    return true;
  }
  // A length byte, then that many bytes.
  bool ShortString(std::string& out) {
    uint8_t length = 0;
    return Byte(length) && Bytes(length, out);
  }

 private:
  TStream& stream_;
};

bool ReadIntegerValue(TRecordReader& reader, uint8_t type, int32_t& value) {
  switch (type) {
    case kValueInt8:
      return reader.Integer(1, value);
    case kValueInt16:
      return reader.Integer(2, value);
    case kValueInt32:
      return reader.Integer(4, value);
    default:
      return false;
  }
}

bool ReadTextValue(TRecordReader& reader, uint8_t type, std::string& value) {
  if (type == kValueString) return reader.ShortString(value);
  if (type != kValueLongString) return false;
  int32_t length = 0;
  return reader.Integer(4, length) && reader.Bytes(length, value);
}

// One property entry: its name, its value-type byte and its value.
bool ReadProperty(TRecordReader& reader, const std::string& name, TBoxItem& item) {
  uint8_t type = 0;
  if (!reader.Byte(type)) return false;
  // Values go straight into item: a later entry of the same name overwrites the earlier one, and a
  // record refused further on leaves the fields read so far changed.
  if (name == "pName") return ReadTextValue(reader, type, item.pName);
  if (name == "pPath") return ReadTextValue(reader, type, item.pPath);
  if (name == "pD") return ReadTextValue(reader, type, item.pD);
  if (name == "pSize") return ReadIntegerValue(reader, type, item.pSize);
  if (name == "pSizeB") return ReadIntegerValue(reader, type, item.pSizeB);
  if (name != "pM") return false;
  int32_t method = 0;
  // The integers are signed, so 200 has to come as a 2- or 4-byte value; the single byte C8 reads
  // as -56 and is refused. The range is tested before the cast, which would turn 256 into 0.
  if (!ReadIntegerValue(reader, type, method) || method < 0 || method > 255) return false;
  item.pM = static_cast<uint8_t>(method);
  return true;
}

bool ReadRecord(TRecordReader& reader, TBoxItem& item) {
  std::string signature, className, componentName;
  if (!reader.Bytes(4, signature) || signature != kItemSignature) return false;
  // Both names are read only to move the stream on to the first property; their text is not
  // compared with anything.
  if (!reader.ShortString(className) || !reader.ShortString(componentName)) return false;
  for (;;) {
    std::string name;
    if (!reader.ShortString(name)) return false;
    if (name.empty()) break;  // the length byte 00 ends the properties
    if (!ReadProperty(reader, name, item)) return false;
  }
  uint8_t endOfChildren = 0xFF;
  return reader.Byte(endOfChildren) && endOfChildren == kValueEnd;
}

}  // namespace

bool ReadBoxItem(TStream& stream, TBoxItem& item) {
  try {
    TRecordReader reader(stream);
    return ReadRecord(reader, item);
  } catch (const std::exception&) {
    return false;
  }
}
