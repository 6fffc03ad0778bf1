// TBitmapGraphic: a graphic whose picture is an owned 24-bit bitmap, for the platform's
// own picture classes (JPEG, icons). Size and drawing forward to the bitmap.
#pragma once

#include <memory>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Graphic.h"

class TBitmapGraphic : public TGraphic {
 public:
  TBitmapGraphic() : bitmap_(std::make_unique<TBitmap>()) { bitmap_->SetPixelFormat(TPixelFormat::pf24bit); }

  const TBitmap& Bitmap() const { return *bitmap_; }

  int Width() const override { return bitmap_->Width(); }
  int Height() const override { return bitmap_->Height(); }
  void SetWidth(int width) override { bitmap_->SetWidth(width); }
  void SetHeight(int height) override { bitmap_->SetHeight(height); }
  void Draw(TCanvas& canvas, const TRect& rect) const override { canvas.StretchDraw(rect, *bitmap_); }
  // The picture is opaque and drawn as its pixels.
  bool ReleasePicture(TBitmap& target) override {
    target.SwapPixels(*bitmap_);
    return true;
  }

 protected:
  TBitmap& MutableBitmap() { return *bitmap_; }
  // Takes the picture of any graphic, kept at 24 bits.
  void AssignPicture(const TGraphic& source) {
    const auto* other = dynamic_cast<const TBitmapGraphic*>(&source);
    bitmap_->Assign(other ? *other->bitmap_ : source);
    bitmap_->SetPixelFormat(TPixelFormat::pf24bit);
  }

 private:
  std::unique_ptr<TBitmap> bitmap_;
};
