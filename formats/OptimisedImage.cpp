// TOptimisedImage: the OMI writer with its payload race, the reader, and the optimised JPEG
// writer.
#include "formats/OptimisedImage.h"

#include <exception>
#include <limits>
#include <optional>
#include <typeinfo>

#include "formats/QualitySearch.h"
#include "formats/SteppedDeflate.h"
#include "platform/BmpHeader.h"
#include "platform/BmpReader.h"
#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"
#include "platform/Jpeg.h"
#include "support/Blocks.h"
#include "support/Paths.h"

namespace {
constexpr int kResetSide = 300;
constexpr int kBlockCount = 5;
constexpr int64_t kCountBytes = 4;
constexpr size_t kBmpHeaderRoom = 1024;
// No deflate stream inflates to more than this many times its own length.
constexpr int64_t kMaxDeflateRatio = 1032;

// The five blocks that follow the header "OMIV1.0" and its zero byte, each read from the
// stream by its count. Blocks cut short before their count read as empty; a negative count,
// missing bytes or an end beyond the 32-bit range of positions fail.
bool ReadBlocks(TStream& stream, std::string (&blocks)[kBlockCount]) {
  const int64_t start = stream.Position();
  const std::string header(TOptimisedImage::kMagic, sizeof TOptimisedImage::kMagic);
  if (stream.ReadRange(start, static_cast<int64_t>(header.size())) != header) return false;
  int64_t offset = static_cast<int64_t>(header.size());
  for (std::string& block : blocks) {
    const int32_t count = BytesToInt(stream.ReadRange(start + offset, kCountBytes));
    offset += kCountBytes + count;
    if (count < 0 || offset >= std::numeric_limits<int32_t>::max()) return false;
    block = stream.ReadRange(start + offset - count, count);
    if (static_cast<int64_t>(block.size()) != count) return false;
  }
  return true;
}

bool KnownPayloadType(const std::string& type) {
  return type == TOptimisedImage::kJpegPayload || type == TOptimisedImage::kBmpPayload;
}

// Inflates the compressed BMP file of a payload. Its header comes first: the size it declares,
// within the pixel budget and no more than the payload can inflate to, bounds the rest, so a
// small file cannot make the reader hold more than the picture it claims.
bool InflateBmp(std::string& payload, std::string& errorText) {
  std::string header;
  if (!DecompressPrefix(payload, errorText, kWrappedText, kBmpHeaderBytes, header)) return false;
  errorText = ErrorText::OutOfMemory;
  TBmpHeader declared;
  if (!ReadBmpHeader(header, declared)) return false;
  const int64_t largest = LargestBmpFileBytes(declared);
  if (largest < 0) return false;
  // Run-length data may end early, so only uncompressed rows must all be there.
  const int64_t needed = declared.RunLength() ? declared.PixelOffset : largest;
  if (needed > static_cast<int64_t>(payload.size()) * kMaxDeflateRatio) return false;
  return DecompressText(payload, errorText, kWrappedText, largest);
}

// The picture of a payload, into picture. errorText is the text a failure leaves.
bool DecodePayload(const std::string& type, std::string payload, TBitmap& picture, std::string& errorText) {
  if (type == TOptimisedImage::kJpegPayload) {
    std::string jpegError;
    return DecompressJpeg(payload, picture, jpegError);
  }
  if (!InflateBmp(payload, errorText)) return false;
  ReadBmpFile(payload, picture);
  return true;
}
}  // namespace

bool TOptimisedImage::Encode(std::string& data, std::string& errorText) {
  errorText = ErrorText::OutOfMemory;
  data.clear();
  Force24Bit();
  try {
    std::string file = kMagic;
    file += '\0';
    std::string payload, type;
    bool ok = true;
    for (const std::string& text : infoTexts_) ok = ok && AppendBlock(file, text);
    ok = ok && ChooseEncoding(&Bitmap(), payload, type, errorText);
    ok = ok && AppendBlock(file, type) && AppendBlock(file, payload);
    if (ok) {
      data = std::move(file);
      return true;
    }
  } catch (const std::exception&) {
  }
  data.clear();
  return false;
}

bool TOptimisedImage::Decode(const std::string& data, std::string& errorText) {
  TMemoryStream stream(data);
  return Decode(stream, errorText);
}

bool TOptimisedImage::Decode(TStream& stream, std::string& errorText) {
  errorText = ErrorText::OutOfMemory;
  Force24Bit();
  try {
    errorText = ErrorText::UnknownFormat;
    std::string blocks[kBlockCount];
    if (ReadBlocks(stream, blocks) && KnownPayloadType(blocks[3])) {
      TBitmap picture;
      if (DecodePayload(blocks[3], std::move(blocks[4]), picture, errorText)) {
        Bitmap().Swap(picture);
        Force24Bit();
        payloadType_ = blocks[3];
        for (int i = 0; i < 3; ++i) infoTexts_[i] = std::move(blocks[i]);
        return true;
      }
    }
  } catch (const std::exception&) {
  }
  Reset();
  return false;
}

void TOptimisedImage::Reset() {
  payloadType_.clear();
  for (std::string& text : infoTexts_) text.clear();
  try {
    TBitmap white(kResetSide, kResetSide);
    white.Canvas().Brush.Color = clWhite;
    white.Canvas().FillRect(Rect(0, 0, kResetSide, kResetSide));
    Bitmap().Swap(white);
  } catch (const std::exception&) {
  }
  Force24Bit();
}

bool TOptimisedImage::ChooseEncoding(TBitmap* bitmap, std::string& payload, std::string& payloadType,
                                     std::string& errorText) {
  errorText = ErrorText::OutOfMemory;
  payload.clear();
  payloadType.clear();
  try {
    // The BMP file is deflated from the picture's rows where they are, only as far as the
    // race needs; it is never made whole.
    const std::string bmpHeader = bitmap->BmpFileHeader();
    int nextPiece = -1;
    TSteppedDeflate deflate([&]() -> std::string_view {
      const int piece = nextPiece++;
      if (piece < 0) return bmpHeader;
      if (piece >= bitmap->Height()) return {};
      return {reinterpret_cast<const char*>(bitmap->ScanLine(bitmap->Height() - 1 - piece)),
              static_cast<size_t>(bitmap->RowBytes())};
    });
    std::string jpeg;
    std::string failure = ErrorText::OutOfMemory;
    const TJpegMaker makeJpeg = [&](int quality) -> int64_t {
      if (EncodeJpeg(bitmap, jpeg, quality, failure)) return static_cast<int64_t>(jpeg.size());
      return -1;
    };
    // The compressed BMP's block is its stream plus the 4-byte count.
    const TBmpSizeTest bmpAtMost = [&](int64_t limit) -> std::optional<bool> {
      if (!deflate.RunPast(limit - kCountBytes)) {
        failure = ErrorText::OutOfMemory;
        return std::nullopt;
      }
      return deflate.Finished() && deflate.OutputSize() + kCountBytes <= limit;
    };
    const TQualityChoice choice = SearchQuality(makeJpeg, bmpAtMost);
    if (!choice.Ok) {
      errorText = failure;
      return false;
    }
    errorText = ErrorText::OutOfMemory;
    if (choice.Bmp) {
      payloadType = kBmpPayload;
      if (AppendBlock(payload, deflate.Output())) return true;
    } else {
      payloadType = kJpegPayload;
      payload = std::move(jpeg);
      return true;
    }
  } catch (const std::exception&) {
  }
  payload.clear();
  payloadType.clear();
  return false;
}

bool TOptimisedImage::EncodeBitmap(TBitmap* bitmap, std::string& data, std::string& errorText) {
  errorText = ErrorText::Unexpected;
  if (!bitmap) return false;
  errorText = ErrorText::OutOfMemory;
  try {
    TMemoryStream stream;
    // Room for the pixels and the headers up front, so the file is not copied as it grows.
    stream.Bytes().reserve(static_cast<size_t>(bitmap->RowBytes()) * static_cast<size_t>(bitmap->Height()) +
                           kBmpHeaderRoom);
    bitmap->SaveToStream(stream);
    data = std::move(stream.Bytes());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TOptimisedImage::EncodeJpeg(const TBitmap* bitmap, std::string& data, int quality, std::string& errorText) {
  errorText = ErrorText::Unexpected;
  if (!bitmap) return false;
  std::string jpegError;
  return CompressJpeg(*bitmap, quality, data, jpegError);
}

bool TOptimisedImage::MakeOptimisedJpeg(const TBitmap* bitmap, std::string& jpeg, std::string& errorText) {
  errorText = ErrorText::Unexpected;
  if (!bitmap) return false;
  try {
    const TJpegMaker makeJpeg = [&](int quality) -> int64_t {
      std::string jpegError;
      if (EncodeJpeg(bitmap, jpeg, quality, jpegError)) return static_cast<int64_t>(jpeg.size());
      return -1;
    };
    return SearchQuality(makeJpeg, nullptr).Ok;
  } catch (const std::exception&) {
    return false;
  }
}

bool TOptimisedImage::WriteOptimisedJpeg(const TBitmap* bitmap, const std::string& fileName, std::string& errorText) {
  std::string jpeg;
  if (!MakeOptimisedJpeg(bitmap, jpeg, errorText)) return false;
  return WriteStringToFile(fileName, jpeg, errorText);
}

bool TOptimisedImage::ReadPicture(TStream& stream, std::string& status) { return Decode(stream, status); }

bool TOptimisedImage::WritePicture(TStream& stream, std::string& status) {
  std::string data;
  if (!Encode(data, status)) return false;
  status = ErrorText::OutOfMemory;
  stream.WriteString(data);
  return true;
}

void TOptimisedImage::AssignSettings(const TPictureFrame& source) {
  payloadType_ = static_cast<const TOptimisedImage&>(source).payloadType_;
}
