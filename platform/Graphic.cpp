// The file operations that every picture class shares.
#include "platform/Graphic.h"

// Opens the file and leaves the format to the virtual stream methods; the source name is cleared
// on failure too, and a failed close counts as a failed save.
void TGraphic::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, TFileStream::fmOpenRead);
  sourceFileName_ = fileName;
  try {
    LoadFromStream(stream);
  } catch (...) {
    sourceFileName_.clear();
    throw;
  }
  sourceFileName_.clear();
}

void TGraphic::SaveToFile(const std::string& fileName) {
  TFileStream stream(fileName, TFileStream::fmCreate);
  SaveToStream(stream);
  if (!stream.Close()) throw EStreamError("Cannot write file " + fileName);
}
