// The picture class of GIF files.
#include "formats/gif/GifPicture.h"

#include "formats/BitmapEnhanced.h"
#include "formats/gif/GifReader.h"
#include "formats/gif/GifSource.h"
#include "formats/gif/GifWriter.h"

bool TGifPicture::ReleasePicture(TBitmap& target) { return !Empty() && TPictureFrame::ReleasePicture(target); }

bool TGifPicture::ReadPicture(TStream& stream, std::string& status) {
  TGifStreamSource source(stream);
  return LoadGif(&Bitmap(), source, status);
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
