// The system clipboard for pictures. A picture taken from it is always a 24-bit bitmap, its
// transparency flattened onto white. Whether it holds a picture is cached and kept up to date
// as the clipboard changes, so asking never waits on another program.
#pragma once

#include <memory>

#include "platform/Bitmap.h"

class QImage;

class TClipboard {
 public:
  virtual ~TClipboard() = default;
  // From the cache: true when the clipboard holds a picture. Never raises.
  virtual bool HasPicture() = 0;
  // Reads the clipboard itself; false when it holds no picture. May raise EOutOfMemory.
  virtual bool GetPicture(TBitmap& picture) = 0;
  // Puts a copy of the picture on the clipboard; false on failure.
  virtual bool SetPicture(const TBitmap& picture) = 0;
};

// The clipboard in use: the system's unless a test set another. SetClipboard(nullptr)
// restores the system's.
TClipboard& Clipboard();
void SetClipboard(TClipboard* clipboard);

// A clipboard in memory for tests.
class TMemoryClipboard : public TClipboard {
 public:
  bool HasPicture() override { return picture_ != nullptr; }
  bool GetPicture(TBitmap& picture) override;
  bool SetPicture(const TBitmap& picture) override;
  void Clear() { picture_.reset(); }

 private:
  std::unique_ptr<TBitmap> picture_;
};

// An image flattened onto white as a 24-bit bitmap (the rule for every pasted picture).
void FlattenOntoWhite(const QImage& image, TBitmap& picture);
