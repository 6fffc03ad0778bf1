// Build-time tool: packs files into a store of item records and wraps the store into the
// pixel bytes of a 24-bit BMP, 154 bytes from the start of the file, where the program's
// store reader looks for it.
//
//   packstore OUTPUT.bmp [--method 0|1] [--path SUBFOLDER] FILE...
//
// Each FILE becomes one item named after the file (without its folder). --method (0 stored,
// 1 zlib; default 1) and --path (the item's sub-folder, "" by default; "tbh" and "tbh/" both
// give "tbh\") apply to the files that follow them.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "platform/ErrorTexts.h"
#include "support/Blocks.h"
#include "support/BoxItem.h"
#include "support/Paths.h"

namespace {

// The BMP that carries the store: rows of 256 pixels (768 bytes, no padding), 100 pixel
// bytes before the store.
constexpr int kBitmapWidth = 256;
constexpr int kRowBytes = kBitmapWidth * 3;
constexpr int kBitmapHeaderBytes = 54;
constexpr int kPixelsBeforeStore = 100;
constexpr int kMaxBitmapHeight = 65535;
// Files up to this size keep every size field well inside its 32 bits.
constexpr size_t kMaxFileBytes = size_t{1} << 30;

struct TOptions {
  uint8_t method = kZlibItem;
  std::string path;
};

void PutLE(std::string& out, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutShortString(std::string& out, const std::string& text) {
  out += static_cast<char>(text.size());
  out += text;
}

// A property entry with the smallest integer type that holds the value.
void PutInteger(std::string& out, const std::string& name, int32_t value) {
  PutShortString(out, name);
  if (value >= INT8_MIN && value <= INT8_MAX) {
    out += static_cast<char>(kValueInt8);
    PutLE(out, static_cast<uint32_t>(value), 1);
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    out += static_cast<char>(kValueInt16);
    PutLE(out, static_cast<uint32_t>(value), 2);
  } else {
    out += static_cast<char>(kValueInt32);
    PutLE(out, static_cast<uint32_t>(value), 4);
  }
}

void PutText(std::string& out, const std::string& name, const std::string& text) {
  PutShortString(out, name);
  if (text.size() <= 255) {
    out += static_cast<char>(kValueString);
    PutShortString(out, text);
  } else {
    out += static_cast<char>(kValueLongString);
    PutLE(out, static_cast<uint32_t>(text.size()), 4);
    out += text;
  }
}

std::string ItemRecord(const TBoxItem& item) {
  std::string out = kItemSignature;
  PutShortString(out, "TBoxItem");
  PutShortString(out, "");
  PutText(out, "pName", item.pName);
  if (!item.pPath.empty()) PutText(out, "pPath", item.pPath);
  PutInteger(out, "pSize", item.pSize);
  PutInteger(out, "pSizeB", item.pSizeB);
  PutInteger(out, "pM", item.pM);
  PutText(out, "pD", item.pD);
  out += static_cast<char>(kValueEnd);
  out += static_cast<char>(kValueEnd);
  return out;
}

// "tbh", "tbh/" or "tbh\" as the store spells a sub-folder: "tbh\".
std::string StoredPath(std::string path) {
  for (char& ch : path)
    if (ch == '/') ch = '\\';
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path;
}

bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('\\') == std::string::npos;
}

bool MakeItem(const std::string& file, const TOptions& options, TBoxItem& item, std::string& problem) {
  std::string bytes, errorText;
  if (!ReadFileToString(file, bytes, errorText)) return problem = file + ": " + errorText, false;
  if (bytes.size() > kMaxFileBytes) return problem = file + ": too large", false;
  item.pName = ExtractName(file);
  item.pPath = options.path;
  if (!PlainName(item.pName)) return problem = file + ": not a plain file name", false;
  item.pSize = static_cast<int32_t>(bytes.size());
  item.pM = options.method;
  if (options.method == kZlibItem && !CompressText(bytes, errorText, kBareText))
    return problem = file + ": " + errorText, false;
  item.pD = std::move(bytes);
  item.pSizeB = static_cast<int32_t>(item.pD.size());
  return true;
}

std::string WrapInBitmap(const std::string& store, std::string& problem) {
  const int64_t pixelBytes = kPixelsBeforeStore + static_cast<int64_t>(store.size());
  const int64_t height = (pixelBytes + kRowBytes - 1) / kRowBytes;
  if (height > kMaxBitmapHeight) return problem = "the store is too large for one picture", "";
  const auto imageBytes = static_cast<uint32_t>(height * kRowBytes);
  std::string bmp = "BM";
  PutLE(bmp, kBitmapHeaderBytes + imageBytes, 4);
  PutLE(bmp, 0, 4);
  PutLE(bmp, kBitmapHeaderBytes, 4);
  PutLE(bmp, 40, 4);
  PutLE(bmp, kBitmapWidth, 4);
  PutLE(bmp, static_cast<uint32_t>(height), 4);
  PutLE(bmp, 1, 2);
  PutLE(bmp, 24, 2);
  PutLE(bmp, 0, 4);
  PutLE(bmp, imageBytes, 4);
  PutLE(bmp, 3780, 4);
  PutLE(bmp, 3780, 4);
  PutLE(bmp, 0, 4);
  PutLE(bmp, 0, 4);
  bmp.append(kPixelsBeforeStore, '\0');
  bmp += store;
  bmp.resize(kBitmapHeaderBytes + imageBytes, '\0');
  return bmp;
}

int Usage() {
  std::cerr << "usage: packstore OUTPUT.bmp [--method 0|1] [--path SUBFOLDER] FILE...\n";
  return 2;
}

int Fail(const std::string& problem) {
  std::cerr << "packstore: " << problem << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string output = argv[1];
  TOptions options;
  std::string store, problem;
  int items = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--method" || argument == "--path") {
      if (++i >= argc) return Usage();
      const std::string value = argv[i];
      if (argument == "--path") {
        options.path = StoredPath(value);
      } else if (value == "0" || value == "1") {
        options.method = static_cast<uint8_t>(value[0] - '0');
      } else {
        return Usage();
      }
      continue;
    }
    TBoxItem item;
    if (!MakeItem(argument, options, item, problem)) return Fail(problem);
    store += ItemRecord(item);
    ++items;
  }
  if (items == 0) return Usage();
  const std::string bmp = WrapInBitmap(store, problem);
  if (bmp.empty()) return Fail(problem);
  std::string errorText;
  if (!WriteStringToFile(output, bmp, errorText)) return Fail(output + ": " + errorText);
  return 0;
}
