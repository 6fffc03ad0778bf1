// Reading and writing a picture class through memory streams, for the format tests.
#pragma once

#include <string>

#include "formats/GeneralError.h"
#include "platform/Graphic.h"

// The file that the picture writes.
inline std::string SavedBytes(TGraphic& picture) {
  TMemoryStream stream;
  picture.SaveToStream(stream);
  return stream.Bytes();
}

// Reads the bytes into the picture: the error text of a failed read, "" when it succeeds.
inline std::string LoadError(TGraphic& picture, const std::string& bytes) {
  TMemoryStream stream(bytes);
  try {
    picture.LoadFromStream(stream);
  } catch (const EGeneralError& e) {
    return e.what();
  }
  return "";
}
