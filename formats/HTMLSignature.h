// THTMLSignature: the HTML e-mail signature, a one-line HTML file whose only content is an
// image tag, and the picture itself as an optimised JPEG file beside it, named like the
// HTML file with the extension ".JPG". Reading loads the picture that the tag names.
#pragma once

#include <string>

#include "formats/PictureFrame.h"

class THTMLSignature : public TPictureFrame {
 public:
  using TPictureFrame::WriteToFile;

  // Writes the HTML file and the JPEG file of the bitmap beside it, replacing both only when
  // both were written. False with the text of the failed step in LastError, both old files
  // kept. Never raises.
  bool WriteToFile(const std::string& fileName, const TBitmap* bitmap);

  // Loads the picture the image tag names; raises EGeneralError ("Data corrupt", "Out of
  // memory") on failure. A picture not at its named place is looked for by its bare name
  // in the folder of the HTML file being read (SourceFileName).
  void LoadFromStream(TStream& stream) override;
  // Always raises EGeneralError "Unsupported encoding": a signature needs a file name.
  void SaveToStream(TStream& stream) override;

  // The JPEG file beside an HTML file: its name without the extension and with every
  // double quote of that name turned into an apostrophe, then ".JPG".
  static std::string JpegNameFor(const std::string& htmlName);
  // The file address of an absolute path: "file://localhost" and the path, every byte
  // other than letters, digits, "-._~" and "/" written as a percent escape.
  static std::string AddressOfPath(const std::string& path);
  // The HTML line that names the address.
  static std::string SignatureLine(const std::string& address);
  // The address in the first "<img src=" (any case) of the text; false when there is none,
  // it is empty, or no '>' follows it.
  static bool ImageSource(const std::string& html, std::string& address);
  // The same for the page from the stream's position, read in blocks only as far as the tag
  // and its '>'; an address longer than any file's path fails.
  static bool ImageSource(TStream& page, std::string& address);
  // The local path of a file address: "file:" with the authority empty or "localhost" (or
  // absent), percent escapes decoded, the query and fragment dropped. False for any other
  // address, a path that is empty or ends in "/", or one holding a zero byte.
  static bool PathFromAddress(const std::string& address, std::string& path);
  // The named file when it exists, else its bare name in htmlFile's folder when that
  // exists, else "".
  static std::string LocatePicture(const std::string& path, const std::string& htmlFile);

 protected:
  bool ReadPicture(TStream& stream, std::string& status) override;
  bool WritePicture(TStream& stream, std::string& status) override;

 private:
  // Leaves the text in LastError without raising.
  void KeepError(const std::string& text);
  bool LoadNamedPicture(const std::string& fileName, std::string& status);
};
