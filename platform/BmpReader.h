// Reading a BMP file into a 24-bit bitmap. Uncompressed 24-bit and 16-bit rows and run-length
// coded 4- and 8-bit data are decoded straight into the bitmap's rows; every other kind goes
// through Qt's BMP reader with the format forced.
#pragma once

#include <string>

#include "platform/Bitmap.h"
#include "platform/Stream.h"

// Replaces the bitmap by the picture of a BMP file. Throws EOutOfMemory for a picture beyond
// the pixel budget and EStreamError for bytes that are no readable BMP file; the bitmap is
// then unchanged.
void ReadBmpFile(const std::string& bytes, TBitmap& bitmap);
// The same for the BMP file at the stream's position: the rows of an uncompressed 24-bit file
// are read from the stream straight into the bitmap; any other file is read whole first.
void ReadBmpStream(TStream& stream, TBitmap& bitmap);
