// TTextBrush's record and file operations: the 387-byte TextBrush record built from the
// brush, parsed whole before it is applied, and read from and written to buffers,
// streams and files (a save replaces the file atomically).
#include <algorithm>
#include <exception>

#include "engine/FontHandler.h"
#include "engine/NumberCodec.h"
#include "engine/RecordHeader.h"
#include "engine/TextBrush.h"
#include "platform/SafeFile.h"
#include "support/General.h"
#include "support/Paths.h"

namespace {
// Each save and load is a chain: the file operation opens a stream and calls the stream one, which
// goes through the buffer one to the string one, where the record is built or parsed. status_ is
// set to the likely error before a risky step, so an early return leaves a fitting code, and outer
// levels pass on the reason an inner one set. The header is built once and must be 53 bytes long,
// since the fixed field offsets start there.
const std::string& BrushHeader() {
  static const std::string header = RecordHeader("TextBrush");
  return header;
}

// 0-based offsets of the fields after the 53-byte header.
constexpr size_t kRotationAt = 53;
// The offsets follow the order and widths in which SaveToString appends the fields: two bytes of
// rotation, one each for options and depth, two per step, four per colour, 53 + 16 = 69 in all.
// Change both together.
constexpr size_t kOptionsAt = 55;
constexpr size_t kDepthAt = 56;
constexpr size_t kStepXAt = 57;
constexpr size_t kStepYAt = 59;
constexpr size_t kFaceAt = 61;
constexpr size_t kDepthColorAt = 65;
constexpr size_t kFontAt = 69;

// The fields of a TextBrush record before the Font record.
struct TBrushFields {
  int Rotation = 0;
  uint8_t Options = 0;
  uint8_t Depth = 0;
  int StepX = 0;
  int StepY = 0;
  TColor Face = 0;
  TColor DepthColor = 0;
};

// Needs at least kFontAt bytes, as data is indexed without a check; LoadFromString tests the
// length first.
TBrushFields ParseBrushFields(std::string_view data) {
  TBrushFields fields;
  fields.Rotation = DecodeNumber2(data.substr(kRotationAt, 2));
  fields.Options = static_cast<uint8_t>(data[kOptionsAt]);
  fields.Depth = static_cast<uint8_t>(data[kDepthAt]);
  fields.StepX = DecodeNumber2(data.substr(kStepXAt, 2));
  fields.StepY = DecodeNumber2(data.substr(kStepYAt, 2));
  fields.Face = DecodeNumber4(data.substr(kFaceAt, 4));
  fields.DepthColor = DecodeNumber4(data.substr(kDepthColorAt, 4));
  return fields;
}

}  // namespace

std::string TTextBrush::SaveToString() {
  try {
    std::string record = BrushHeader();
    record += EncodeNumber2(rotation_);
    record += static_cast<char>(GetOptionBits());
    record += static_cast<char>(depth_);
    record += EncodeNumber2(stepX_);
    record += EncodeNumber2(stepY_);
    record += EncodeNumber4(faceColor_);
    record += EncodeNumber4(depthColor_);
    TFontHandler handler;
    handler.SetFont(font_.get());
    record += handler.SaveToString();
    modified_ = false;
    return record;
  } catch (const std::exception&) {
    return {};
  }
}

bool TTextBrush::SaveToBuffer(std::string& buffer) {
  // Filling first provides the padding behind a shorter record. On failure the buffer is left as
  // 387 zero bytes.
  buffer.assign(kTextBrushRecordSize, '\0');
  const std::string record = SaveToString();
  if (record.empty()) return false;
  std::copy_n(record.begin(), std::min<size_t>(record.size(), kTextBrushRecordSize), buffer.begin());
  return true;
}

bool TTextBrush::LoadFromBuffer(std::string_view buffer) {
  status_ = tbTooShort;
  if (!LoadFromString(buffer.substr(0, kTextBrushRecordSize))) return false;
  status_ = tbSuccess;
  return true;
}

bool TTextBrush::LoadFromString(std::string_view data) {
  status_ = tbUnknownFormat;
  // Data shorter than the header gives a shorter view that does not match, so it counts as an
  // unknown format, not as damaged.
  if (data.substr(0, BrushHeader().size()) != BrushHeader()) return false;
  status_ = tbDataCorrupt;
  if (data.size() < kFontAt) return false;
  const TBrushFields fields = ParseBrushFields(data);
  TFontHandler handler;
  handler.SetFont(font_.get());
  TFontRecord font;
  if (!handler.Parse(data.substr(kFontAt), font)) {
    status_ = tbFontFailed;
    fontStatusText_ = handler.StatusText();
    return false;
  }

  // The setters and Apply run locked, so a single Changed at the end replaces one notification and
  // render per field. Restoring the saved value keeps a caller's own lock in force.
  const bool savedLock = updateLock_;
  updateLock_ = true;
  bool loaded = false;
  try {
    SetRotation(fields.Rotation);
    SetOptionBits(fields.Options);
    SetDepth(fields.Depth);
    // The setters still limit what the record holds: a step of 5000 becomes 1000.
    SetStepX(fields.StepX);
    SetStepY(fields.StepY);
    if (!keepColors_) {
      SetFaceColor(fields.Face);
      SetDepthColor(fields.DepthColor);
    }
    handler.Apply(font);
    // Must follow the setters and Apply, which raise the flag; dirty_ stays up so that Changed can
    // render.
    modified_ = false;
    loaded = true;
  } catch (const std::exception&) {
  }
  updateLock_ = savedLock;
  Changed();
  return loaded;
}

bool TTextBrush::SaveToStream(TStream& stream) {
  status_ = tbOutOfMemory;
  try {
    std::string buffer;
    if (!SaveToBuffer(buffer)) return false;
    if (stream.Write(buffer.data(), kTextBrushRecordSize) != kTextBrushRecordSize) return false;
  } catch (const std::exception&) {
    return false;
  }
  status_ = tbSuccess;
  return true;
}

bool TTextBrush::LoadFromStream(TStream& stream) {
  status_ = tbTooShort;
  try {
    std::string buffer(kTextBrushRecordSize, '\0');
    if (stream.ReadUpTo(buffer.data(), kTextBrushRecordSize) < kTextBrushRecordSize) return false;
    if (!LoadFromBuffer(buffer)) return false;
  } catch (const std::exception&) {
    return false;
  }
  status_ = tbSuccess;
  return true;
}

bool TTextBrush::SaveToFile(const std::string& fileName) {
  status_ = tbFileInUse;
  try {
    TSafeFileStream stream(fileName);
    if (!SaveToStream(stream)) return false;
    TSafeWriteFailure failure = TSafeWriteFailure::kNone;
    // SaveToStream has already set tbSuccess, so a failed commit has to set its own code.
    if (!stream.Commit(&failure)) {
      status_ = failure == TSafeWriteFailure::kWrite ? tbOutOfMemory : tbFileInUse;
      return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  status_ = tbSuccess;
  fileName_ = fileName;
  hasFile_ = true;
  return true;
}

bool TTextBrush::LoadFromFile(const std::string& fileName) {
  status_ = tbFileNotFound;
  if (!FileFound(fileName)) return false;
  status_ = tbFileInUse;
  try {
    TFileStream stream(fileName, TFileStream::fmOpenRead);
    if (!LoadFromStream(stream)) return false;
  } catch (const std::exception&) {
    return false;
  }
  status_ = tbSuccess;
  // Taken over only after a successful load, and before NameFromFile, which derives name_ from it.
  fileName_ = fileName;
  NameFromFile();
  hasFile_ = true;
  return true;
}

void TTextBrush::NameFromFile() { name_ = General()->StripExtension(ExtractName(fileName_)); }
