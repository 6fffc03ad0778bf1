// One file of a packed store, and the reader of its record: the component stream form
// "TPF0", class name, component name, the item's properties, and two end markers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Stream.h"
#include "platform/Types.h"

class TBoxItem : public TObject {
 public:
  std::string pName;   // file name, e.g. "A.bmp"
  std::string pPath;   // relative sub-folder ending in "\", or empty
  int32_t pSize = 0;   // size of the decoded file
  int32_t pSizeB = 0;  // number of bytes in pD
  uint8_t pM = 0;      // encoding of pD: 0 stored, 1 a zlib stream
  std::string pD;      // the item's bytes
};

// Encodings of pD.
inline constexpr uint8_t kStoredItem = 0;
inline constexpr uint8_t kZlibItem = 1;

// The record's framing and value-type bytes.
inline constexpr char kItemSignature[] = "TPF0";
inline constexpr uint8_t kValueEnd = 0x00;
inline constexpr uint8_t kValueInt8 = 0x02;
inline constexpr uint8_t kValueInt16 = 0x03;
inline constexpr uint8_t kValueInt32 = 0x04;
inline constexpr uint8_t kValueString = 0x06;
inline constexpr uint8_t kValueLongString = 0x0C;

// Reads one item record from the stream's position into item. False when the bytes there
// are no valid record: another signature, a property the item does not have, a value type
// that does not suit the property, a length beyond the bytes that remain, or the end of the
// data. Properties missing from the record keep item's values. Never raises.
bool ReadBoxItem(TStream& stream, TBoxItem& item);
