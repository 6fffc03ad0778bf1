// TGraphic: the base of every picture class (the bitmap and the program's own formats).
#pragma once

#include <stdexcept>
#include <string>

#include "platform/Stream.h"
#include "platform/Types.h"

class TBitmap;
class TCanvas;

// Raised when a picture cannot be read or written in a graphic's format, or when no graphic
// class handles a file.
class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TGraphic : public TObject {
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetHeight(int height) = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }
  virtual bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool transparent) { transparent_ = transparent; }

  // Draws the picture into rect of the canvas (stretched to fit it).
  virtual void Draw(TCanvas& canvas, const TRect& rect) const = 0;
  // Takes the picture of another graphic.
  virtual void Assign(const TGraphic& source) = 0;
  // Hands the picture's pixels and size to target, taking target's in exchange, when drawing
  // the picture at 0, 0 onto white in its own size would give exactly those pixels, so that
  // an opened picture needs no second copy. False, and nothing exchanged, otherwise. Each
  // bitmap keeps its own settings (pixel format, transparency).
  virtual bool ReleasePicture(TBitmap&) { return false; }
  // Read and write the picture in the class's file format; raise on failure.
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) = 0;

  // The file name that LoadFromFile is reading, for formats that look beside it; empty otherwise.
  const std::string& SourceFileName() const { return sourceFileName_; }
  void SetSourceFileName(const std::string& fileName) { sourceFileName_ = fileName; }

  // Open a file stream and call the stream operations.
  virtual void LoadFromFile(const std::string& fileName);
  virtual void SaveToFile(const std::string& fileName);

 private:
  bool transparent_ = false;
  std::string sourceFileName_;
};
