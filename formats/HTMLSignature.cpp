// THTMLSignature: writing the HTML line and its JPEG, and reading through the named picture.
#include "formats/HTMLSignature.h"

#include <exception>
#include <filesystem>

#include "formats/GeneralError.h"
#include "formats/OptimisedImage.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"
#include "platform/PictureRegistry.h"
#include "platform/SafeFile.h"
#include "support/General.h"
#include "support/Paths.h"

namespace {
constexpr char kImageTag[] = "<IMG SRC=";
constexpr char kLineStart[] = "<div><img src=\"";
constexpr char kLineEnd[] = "\"></div>";
constexpr char kAddressStart[] = "file://localhost";
constexpr int kLoadingSide = 200;
// Longer than any address of a file that can exist (PATH_MAX bytes, each percent-escaped).
constexpr size_t kMaxAddressBytes = size_t{1} << 20;

// A page read in blocks, one byte at a time, so that no page is ever held whole.
class TPageReader {
 public:
  explicit TPageReader(TStream& page) : page_(page) {}
  // False at the end of the page.
  bool Next(char& c) {
    if (at_ == filled_) {
      filled_ = static_cast<size_t>(page_.ReadUpTo(block_, sizeof block_));
      at_ = 0;
      if (filled_ == 0) return false;
    }
    c = block_[at_++];
    return true;
  }
  // Reads on past the next c; false when the page ends first.
  bool SkipPast(char wanted) {
    for (char c = 0; Next(c);)
      if (c == wanted) return true;
    return false;
  }

 private:
  TStream& page_;
  char block_[65536];
  size_t at_ = 0;
  size_t filled_ = 0;
};

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads past the first image tag (any case); false when the page has none. A page is text:
// a NUL byte before the tag means the file is something else, and nothing more is read.
bool SkipPastImageTag(TPageReader& page) {
  const std::string_view tag = kImageTag;
  size_t matched = 0;
  for (char c = 0; matched < tag.size();) {
    if (!page.Next(c) || c == '\0') return false;
    // No part of the tag begins again inside it, so a mismatch restarts at its first letter.
    const char upper = UpperAscii(c);
    matched = upper == tag[matched] ? matched + 1 : upper == tag[0] ? 1 : 0;
  }
  return true;
}

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Percent escapes decoded; a '%' without two hex digits stays as it stands.
std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Each escape is decoded once and the result is not scanned again: "%2520" becomes "%20", not
    // a space.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The path part of a file address after "file:", before any query or fragment.
bool AddressPath(const std::string& rest, std::string& encoded) {
  std::string path = rest;
  if (path.compare(0, 2, "//") == 0) {
    const size_t slash = path.find('/', 2);
    const std::string authority = path.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    // Only an empty host or localhost means this machine: "///a.jpg" and "//localhost/a.jpg" both
    // give "/a.jpg", while "//server/a.jpg" is refused.
    if (!authority.empty() && UpperCaseAscii(authority) != "LOCALHOST") return false;
    path = slash == std::string::npos ? std::string() : path.substr(slash);
  }
  // Cut before the escapes are decoded, so a "%3F" or "%23" that belongs to the file name
  // survives.
  path = path.substr(0, path.find_first_of("?#"));
  if (path.empty() || path[0] != '/') return false;
  encoded = path;
  return true;
}
}  // namespace

bool THTMLSignature::WriteToFile(const std::string& fileName, const TBitmap* bitmap) {
  KeepError(ErrorText::FileInUse);
  try {
    const std::string jpegName = JpegNameFor(fileName);
    const std::string fullPath = std::filesystem::absolute(jpegName).string();
    std::string jpeg, errorText;
    if (!TOptimisedImage::MakeOptimisedJpeg(bitmap, jpeg, errorText)) {
      KeepError(errorText);
      return false;
    }
    // Both files or neither: a page must never point at a picture that failed to be written.
    TSafeWriteFailure failure = TSafeWriteFailure::kCreate;
    if (WriteFilesAtomically({{fileName, SignatureLine(AddressOfPath(fullPath))}, {jpegName, std::move(jpeg)}},
                             &failure))
      return true;
    KeepError(SafeWriteFailureText(failure));
  } catch (const std::exception&) {
  }
  return false;
}

void THTMLSignature::LoadFromStream(TStream& stream) {
  std::string status = ErrorText::OutOfMemory;
  try {
    if (ReadPicture(stream, status)) status.clear();
  } catch (const std::exception&) {
  }
  Force24Bit();
  RaiseLastError(status);
}

void THTMLSignature::SaveToStream(TStream& stream) {
  std::string status;
  WritePicture(stream, status);
  RaiseLastError(status);
}

std::string THTMLSignature::JpegNameFor(const std::string& htmlName) {
  const std::string stripped = Paths()->StripExtension(htmlName);
  const std::string folder = ExtractFolder(stripped);
  // Relies on ExtractFolder giving an exact prefix of the name, separator included. Quotes are
  // replaced in the file name only, so the folder still names the real place.
  std::string name = stripped.substr(folder.size());
  for (char& c : name)
    if (c == '"') c = '\'';
  return folder + name + ".JPG";
}

std::string THTMLSignature::AddressOfPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string address = kAddressStart;
  for (const char c : path) {
    // The unsigned value keeps bytes above 127 from giving a negative index into kHex: the bytes
    // C3 A9 become "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    if (Unreserved(byte) || c == '/') {
      address += c;
    } else {
      address += '%';
      address += kHex[byte >> 4];
      address += kHex[byte & 15];
    }
  }
  return address;
}

std::string THTMLSignature::SignatureLine(const std::string& address) { return kLineStart + address + kLineEnd; }

bool THTMLSignature::ImageSource(const std::string& html, std::string& address) {
  TMemoryStream page(html);
  return ImageSource(page, address);
}

bool THTMLSignature::ImageSource(TStream& page, std::string& address) {
  address.clear();
  TPageReader reader(page);
  char c = 0;
  if (!SkipPastImageTag(reader) || !reader.Next(c)) return false;
  std::string value;
  const auto take = [&](char next) {
    if (value.size() >= kMaxAddressBytes) return false;
    value += next;
    return true;
  };
  if (c == '"' || c == '\'') {
    const char quote = c;
    for (;;) {
      if (!reader.Next(c)) return false;
      if (c == quote) break;
      if (!take(c)) return false;
    }
    if (!reader.SkipPast('>')) return false;
  } else {
    const std::string_view ends = " \t\r\n>";
    for (bool more = true; ends.find(c) == std::string_view::npos; more = reader.Next(c))
      if (!more || !take(c)) return false;
    if (c != '>' && !reader.SkipPast('>')) return false;
  }
  address = std::move(value);
  return !address.empty();
}

bool THTMLSignature::PathFromAddress(const std::string& address, std::string& path) {
  path.clear();
  constexpr char kScheme[] = "FILE:";
  if (UpperCaseAscii(address.substr(0, sizeof kScheme - 1)) != kScheme) return false;
  std::string encoded;
  if (!AddressPath(address.substr(sizeof kScheme - 1), encoded)) return false;
  std::string decoded = Unescaped(encoded);
  // encoded starts with a slash, so decoded is never empty and back() is valid. A trailing slash
  // names a folder, and an embedded null could cut the name short in file calls.
  if (decoded.back() == '/' || decoded.find('\0') != std::string::npos) return false;
  path = std::move(decoded);
  return true;
}

// The stored path wins. Otherwise the same file name is tried in the page's folder, so a page and
// picture moved together are still found; an empty result means neither exists.
std::string THTMLSignature::LocatePicture(const std::string& path, const std::string& htmlFile) {
  if (FileFound(path)) return path;
  if (htmlFile.empty()) return "";
  const std::string beside = ExtractFolder(htmlFile) + ExtractName(path);
  return FileFound(beside) ? beside : "";
}

bool THTMLSignature::ReadPicture(TStream& stream, std::string& status) {
  status = ErrorText::OutOfMemory;
  if (!stream.Seek(0)) return false;
  std::string address, path;
  status = ErrorText::DataCorrupt;
  if (!ImageSource(stream, address) || !PathFromAddress(address, path)) return false;
  status = ErrorText::OutOfMemory;
  TBitmap white(kLoadingSide, kLoadingSide);
  white.Canvas().Brush.Color = clWhite;
  white.Canvas().FillRect(Rect(0, 0, kLoadingSide, kLoadingSide));
  Bitmap().Swap(white);
  status = ErrorText::DataCorrupt;
  const std::string fileName = LocatePicture(path, SourceFileName());
  if (fileName.empty()) return false;
  return LoadNamedPicture(fileName, status);
}

// A regular file of a picture format other than the signature itself, so no chain of
// signatures can lead back here.
bool THTMLSignature::LoadNamedPicture(const std::string& fileName, std::string& status) {
  std::unique_ptr<TGraphic> picture = CreateGraphicForExtension(GetFileExtension(fileName, true));
  // The cast of a null pointer gives null, so an extension without a graphic class passes on to
  // the test below.
  if (dynamic_cast<THTMLSignature*>(picture.get())) return false;
  status = ErrorText::OutOfMemory;
  if (!picture) return false;
  picture->LoadFromFile(fileName);
  AssignGraphic(*picture);
  return true;
}

// A signature needs two files, which one stream cannot hold, so this always refuses; WriteToFile
// does the writing.
bool THTMLSignature::WritePicture(TStream&, std::string& status) {
  status = ErrorText::UnsupportedEncoding;
  return false;
}

// Hands the text to RaiseLastError but swallows the EGeneralError, so WriteToFile can report
// failure by its result. Other exceptions pass through.
void THTMLSignature::KeepError(const std::string& text) {
  try {
    RaiseLastError(text);
  } catch (const EGeneralError&) {
  }
}
