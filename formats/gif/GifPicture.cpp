// The picture class of GIF files.
#include "formats/gif/GifPicture.h"

#include "formats/BitmapEnhanced.h"
#include "formats/gif/GifReader.h"
#include "formats/gif/GifWriter.h"
#include "platform/ErrorTexts.h"

bool TGifPicture::ReleasePicture(TBitmap& target) { return !Empty() && TPictureFrame::ReleasePicture(target); }

bool TGifPicture::ReadPicture(TStream& stream, std::string& status) {
  std::string bytes(6, '\0');
  bytes.resize(static_cast<size_t>(stream.ReadUpTo(bytes.data(), 6)));
  if (!CheckGifSignature(bytes, status)) return false;
  status = ErrorText::OutOfMemory;
  const int64_t rest = stream.Size() - stream.Position();
  if (rest > 0) {
    bytes.resize(6 + static_cast<size_t>(rest));
    bytes.resize(6 + static_cast<size_t>(stream.ReadUpTo(bytes.data() + 6, rest)));
  }
  return LoadGifFromString(&Bitmap(), bytes, status);
}

// One frame, shown for the shortest delay, as the animation record's defaults give.
bool TGifPicture::WritePicture(TStream& stream, std::string& status) {
  tanimationinformation animation;
  InitAnimationInformation(animation);
  animation.Transparent = gifTransparent_;
  return WriteGifToStream(PictureToWrite(), &animation, stream, status);
}

void TGifPicture::AssignSettings(const TPictureFrame& source) {
  if (const auto* gif = dynamic_cast<const TGifPicture*>(&source)) gifTransparent_ = gif->gifTransparent_;
}
