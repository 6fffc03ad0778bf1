// The toolbar's button glyphs as Text Pictures of 20 x 20 pixels, drawn as character art.
//
// Each glyph is "T6" (colour code 6: one digit a pixel, 64 palette slots), the width and
// the height as three base-64 digits each, least significant first ("K00" is 20), the
// palette, '~', the pixels row by row, '#'. A pixel's digit is its palette index, and the
// shared palette puts each colour at a letter that names it: 'k' outline, 'w' white,
// 'b' blue, 'y' yellow and so on. The digit '0' is the background; as the top-left pixel it
// gives the toolbar the glyph's transparent colour.
#include "shell/ToolbarGlyphs.h"

#include <array>

namespace {

constexpr char kHeader[] = "T6K00K00";

// Each colour as four base-64 digits of Red + 256 x Green + 65536 x Blue, least significant
// first; the slots between the named ones are not used.
constexpr char kPalette[] =
    ")3m)"                                      // 0 background (255, 0, 255)
    "0000000000000000000000000000000000000000"  // 1 to A: not used
    "MG3X"                                      // B dark blue (22, 52, 132)
    "00000000"                                  // C to D: not used
    "SW6A"                                      // E dark green (28, 104, 40)
    "00000000000000000000000000000000"          // F to M: not used
    "anZ6"                                      // N dark brown (100, 60, 26)
    "0000000000000000000000000000"              // O to U: not used
    "6HYW"                                      // V dark violet (70, 36, 130)
    "00000000"                                  // W to X: not used
    "Mp96"                                      // Y dark yellow (214, 156, 24)
    "00000000"                                  // Z to a: not used
    "iWcr"                                      // b blue (44, 104, 214)
    "0000"                                      // c: not used
    "QvbQ"                                      // d dark grey (90, 94, 106)
    "01BI"                                      // e green (64, 176, 72)
    "0000"                                      // f: not used
    "C29d"                                      // g grey (140, 144, 156)
    ")Blg"                                      // h pale yellow (255, 242, 170)
    "00000000"                                  // i to j: not used
    "W02B"                                      // k outline (32, 32, 44)
    "MIi("                                      // l light blue (150, 196, 250)
    "0000"                                      // m: not used
    "go6D"                                      // n brown (170, 108, 52)
    "00000000"                                  // o to p: not used
    "ehEy"                                      // q pale grey (232, 234, 240)
    "S33C"                                      // r red (220, 48, 48)
    "4Ziq"                                      // s light grey (196, 200, 210)
    "sBEj"                                      // t tan (246, 226, 180)
    "0000"                                      // u: not used
    "Cgbq"                                      // v violet (140, 90, 210)
    "))))"                                      // w white (255, 255, 255)
    "0000"                                      // x: not used
    ")RDG";                                     // y yellow (255, 214, 64)

constexpr char kNew[] =
    "00000000000000000000"
    "000kkkkkkkkkk0000000"
    "000kwwwwwwwwks000000"
    "000kwwwwwwwwkss00000"
    "000kwwwwwwwwksss0000"
    "000kwwwwwwwwkkkkk000"
    "000kwwwwwwwwwwwwk000"
    "000kwwwwwwwwwwwwk000"
    "000kwwwwwwwwwwwwk000"
    "000kwwwwwwwwwwwwk000"
    "000kwwwwwwwwwwwwk000"
    "000kwwwwwwwwwwywk000"
    "000kwwwwwwwwwyhyk000"
    "000kwwwwwwwyyhwhyy00"
    "000kwwwwwwwwwyhyk000"
    "000kwwwwwwwwwwywk000"
    "000kwwwwwwwwwwwwk000"
    "000kwwwwwwwwwwwwk000"
    "000kkkkkkkkkkkkkk000"
    "00000000000000000000";

constexpr char kOpen[] =
    "00000000000000000000"
    "00000000000000000000"
    "00000000000000000000"
    "0kkkkk00000000000000"
    "kYYYYYk0000000000000"
    "kYYYYYYkkkkkkkkk0000"
    "kYYYYYYYYYYYYYYYk000"
    "kYYYYYYYYYYYYYYYk000"
    "kYYYYkkkkkkkkkkkkkkk"
    "kYYYkyyyyyyyyyyyyyyk"
    "kYYYkyhhhhhhhhhhhhyk"
    "kYYkyyyyyyyyyyyyyyk0"
    "kYYkyyyyyyyyyyyyyyk0"
    "kYkyyyyyyyyyyyyyyk00"
    "kYkyyyyyyyyyyyyyyk00"
    "kkyyyyyyyyyyyyyyk000"
    "kkyyyyyyyyyyyyyyk000"
    "kkkkkkkkkkkkkkkkk000"
    "00000000000000000000"
    "00000000000000000000";

constexpr char kSaveAs[] =
    "00000000000000000000"
    "0kkkkkkkkkkkkkkk0000"
    "0kbbsssssssssbbBk000"
    "0kbbsddsssssssbbBk00"
    "0kbbsddsssssssbbbBk0"
    "0kbbsddsssssssbbbbk0"
    "0kbbsssssssssbbbbbk0"
    "0kbbbbbbbbbbbbbbbbk0"
    "0kbbbbbbbbbbbbbbbbk0"
    "0kbbwwwwwwwwwwwbbbk0"
    "0kbbwwwwwwwwwwwbkkk0"
    "0kbbwggggggggwwkrrk0"
    "0kbbwwwwwwwwwwkyyrk0"
    "0kbbwggggggwwkyyykk0"
    "0kbbwwwwwwwwkyyykbk0"
    "0kbbwwwwwwwkyyykbbk0"
    "0kkkkkkkkkktyykkkkk0"
    "0000000000kttk000000"
    "0000000000kkk0000000"
    "00000000000000000000";

constexpr char kPrint[] =
    "00000000000000000000"
    "00000kkkkkkkkk000000"
    "00000kwwwwwwwk000000"
    "00000kwggggwwk000000"
    "00000kwwwwwwwk000000"
    "00000kwgggggwk000000"
    "00kkkkkkkkkkkkkkkk00"
    "0kssssssssssssssssk0"
    "0kqqqqqqqqqqqqqqqqk0"
    "0kssssssssssssseesk0"
    "0kssssssssssssssssk0"
    "0kggggggggggggggggk0"
    "0kgkkkkkkkkkkkkkkgk0"
    "0kgkwwwwwwwwwwwwkgk0"
    "0kkkwggggggggwwwkkk0"
    "000kwwwwwwwwwwwwk000"
    "000kwggggggwwwwwk000"
    "000kwwwwwwwwwwwwk000"
    "000kkkkkkkkkkkkkk000"
    "00000000000000000000";

constexpr char kUndo[] =
    "00000000000000000000"
    "00000000000000000000"
    "00000000000000000000"
    "0000k000000000000000"
    "000kbk000kkkkkk00000"
    "00kbbk0kkbbbbbbkk000"
    "0kbbbkkbbllllllbbk00"
    "kbbbbbbbllkkkkllbbk0"
    "0kbbbbbbbk0000kllbk0"
    "00kbbbbbbk00000klbbk"
    "000kbbbbbk00000klbbk"
    "0000kkkkkk00000klbbk"
    "000000000000000klbbk"
    "00000000000000kllbk0"
    "000000kkkkkkkkllbbk0"
    "000000kbbbbbbbbbbk00"
    "000000kbbbbbbbbkk000"
    "000000kkkkkkkkk00000"
    "00000000000000000000"
    "00000000000000000000";

constexpr char kCopy[] =
    "00000000000000000000"
    "0kkkkkkkkk0000000000"
    "0kwwwwwwwks000000000"
    "0kwwwwwwwkss00000000"
    "0kwggggggkkkk0000000"
    "0kwwwwwkkkkkkkkk0000"
    "0kwggggkwwwwwwwks000"
    "0kwwwwwkwwwwwwwkss00"
    "0kwwwwwkwgggggggkkk0"
    "0kwwwwwkwwwwwwwwwwk0"
    "0kwwwwwkwgggggggwwk0"
    "0kwwwwwkwwwwwwwwwwk0"
    "0kwwwwwkwgggggwwwwk0"
    "0kwwwwwkwwwwwwwwwwk0"
    "0kkkkkkkwgggggggwwk0"
    "0000000kwwwwwwwwwwk0"
    "0000000kwwwwwwwwwwk0"
    "0000000kwwwwwwwwwwk0"
    "0000000kkkkkkkkkkkk0"
    "00000000000000000000";

constexpr char kPaste[] =
    "00000000000000000000"
    "00000000kkkk00000000"
    "000kkkkkksskkkkkkk00"
    "00knnnkssssssknnnk00"
    "00knnnkggggggknnnk00"
    "00knnnkkkkkkkknnnk00"
    "00knnwwwwwwwwwwnnk00"
    "00knnwggggggggwnnk00"
    "00knnwwwwwwwwwwnnk00"
    "00knnwggggggwwwnnk00"
    "00knnwwwwwwwwwwnnk00"
    "00knnwggggggggwnnk00"
    "00knnwwwwwwwwwwnnk00"
    "00knnwggggwwwwwnnk00"
    "00knnwwwwwwwwwwnnk00"
    "00knnwwwwwwwwwwnnk00"
    "00knnnnnnnnnnnnnnk00"
    "00kNNNNNNNNNNNNNNk00"
    "00kkkkkkkkkkkkkkkk00"
    "00000000000000000000";

constexpr char kPasteToFit[] =
    "00000000000000000000"
    "00000000kkkk00000000"
    "000kkkkkksskkkkkkk00"
    "00knnnkssssssknnnk00"
    "00knnnkggggggknnnk00"
    "00knnnkkkkkkkknnnk00"
    "00knnwwwwwwwwwwnnk00"
    "00knnwbbbwwbbbwnnk00"
    "00knnwbbwwwwbbwnnk00"
    "00knnwbwbwwbwbwnnk00"
    "00knnwwwwbbwwwwnnk00"
    "00knnwwwwbbwwwwnnk00"
    "00knnwbwbwwbwbwnnk00"
    "00knnwbbwwwwbbwnnk00"
    "00knnwbbbwwbbbwnnk00"
    "00knnwwwwwwwwwwnnk00"
    "00knnnnnnnnnnnnnnk00"
    "00kNNNNNNNNNNNNNNk00"
    "00kkkkkkkkkkkkkkkk00"
    "00000000000000000000";

constexpr char kMirror[] =
    "0000000000d000000000"
    "0000000000d000000000"
    "00000000k0d0k0000000"
    "0000000kk000kk000000"
    "000000kbk0d0klk00000"
    "00000kbbk0d0kllk0000"
    "0000kbbbk0d0klllk000"
    "000kbbbbk000kllllk00"
    "00kbbbbbk0d0klllllk0"
    "0kbbbbbbk0d0kllllllk"
    "0kbbbbbbk0d0kllllllk"
    "00kbbbbbk000klllllk0"
    "000kbbbbk0d0kllllk00"
    "0000kbbbk0d0klllk000"
    "00000kbbk0d0kllk0000"
    "000000kbk000klk00000"
    "0000000kk0d0kk000000"
    "00000000k0d0k0000000"
    "0000000000d000000000"
    "0000000000d000000000";

constexpr char kFlip[] =
    "00000000000000000000"
    "000000000kk000000000"
    "00000000kbbk00000000"
    "0000000kbbbbk0000000"
    "000000kbbbbbbk000000"
    "00000kbbbbbbbbk00000"
    "0000kbbbbbbbbbbk0000"
    "000kbbbbbbbbbbbbk000"
    "00kkkkkkkkkkkkkkkk00"
    "00000000000000000000"
    "ddd0ddd0ddd0ddd0dddd"
    "00000000000000000000"
    "00kkkkkkkkkkkkkkkk00"
    "000kllllllllllllk000"
    "0000kllllllllllk0000"
    "00000kllllllllk00000"
    "000000kllllllk000000"
    "0000000kllllk0000000"
    "00000000kllk00000000"
    "000000000kk000000000";

constexpr char kRotate90[] =
    "00000000000000000000"
    "00000000kkkkk0000000"
    "000000kkbbbbbkk00000"
    "00000kbbkkkkkbbk0000"
    "0000kbbk00000kbbk000"
    "0000kbk0000000kbk000"
    "000kbbk0000000kbbk00"
    "000kbk0000000kkbbkkk"
    "000kbk0000000kbbbbbk"
    "000kbk00000000kbbbk0"
    "000kbk00kkkkkkkkkkkk"
    "000kbbk0kllllllllllk"
    "0000kbk0kllllllwwllk"
    "00000000kllllllwwllk"
    "00000000kllllllllllk"
    "00000000klleellllllk"
    "00000000keeeeeelleek"
    "00000000keeEeeeeeeek"
    "00000000kkkkkkkkkkkk"
    "00000000000000000000";

constexpr char kOpenTextBrush[] =
    "00000000000kk0000000"
    "0000000000kyyk000000"
    "000000000kyyyyk00000"
    "000000000kyyyyvk0000"
    "00000000kyyvvyyVk000"
    "00000000kyyvVyyvk000"
    "0000000kyyyyyyyyVk00"
    "0000000kyyyyyyyyvk00"
    "kkkkk0kyyvvvvvvyyVk0"
    "kYYYYkkyyvVVVVVyyvk0"
    "kYYYYYkkvvVkkkkkvvVk"
    "kYYYYkkkkVVkkkkkkVVk"
    "kYYYkyyyykkyyyyyykkk"
    "kYYkyhhhhhhhhhhhhhyk"
    "kYYkyyyyyyyyyyyyyyk0"
    "kYkyyyyyyyyyyyyyyyk0"
    "kYkyyyyyyyyyyyyyyk00"
    "kkyyyyyyyyyyyyyyyk00"
    "kkkkkkkkkkkkkkkkkk00"
    "00000000000000000000";

constexpr char kTextBrushProperties[] =
    "00000kk0000000000000"
    "0000kyyk000000000000"
    "000kyyyyk00000000000"
    "000kyyyyvk0000000000"
    "00kyyvvyyVk000000000"
    "00kyyvVyyvk000000000"
    "0kyyyyyyyyVk00000000"
    "0kyyyyyyyyvk00000000"
    "kyyvvvvvvyyVk0000000"
    "kyyvVVVVVyyvk0000000"
    "0kvvVkkkkkvvVk000000"
    "00kVVk0000kkkkkkk000"
    "000kk00000kyyyyyk000"
    "0000000000kyyyyykkkk"
    "0000000000kyyyyykVVk"
    "0000000000kyyyyykVVk"
    "0000000000kkkkkkkVVk"
    "000000000000kVVVVVVk"
    "000000000000kVVVVVVk"
    "000000000000kkkkkkkk";

std::string Glyph(const char* pixels) { return std::string(kHeader) + kPalette + "~" + pixels + "#"; }

}  // namespace

const std::string& ToolbarGlyph(int slot) {
  static const std::array<std::string, kToolbarGlyphCount> glyphs = {
      Glyph(kNew),
      Glyph(kOpen),
      Glyph(kSaveAs),
      Glyph(kPrint),
      Glyph(kUndo),
      Glyph(kCopy),
      Glyph(kPaste),
      Glyph(kPasteToFit),
      Glyph(kMirror),
      Glyph(kFlip),
      Glyph(kRotate90),
      Glyph(kOpenTextBrush),
      Glyph(kTextBrushProperties),
  };
  static const std::string none;
  if (slot < 0 || slot >= kToolbarGlyphCount) return none;
  return glyphs[static_cast<size_t>(slot)];
}
