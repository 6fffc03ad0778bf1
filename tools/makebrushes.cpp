// Build-time tool: turns the table of example TextBrushes (resources/brushes.txt) into
// TextBrush files, written through the engine's own TextBrush save.
//
//   makebrushes TABLE OUTPUT_FOLDER
//
// Every line of the table that is not empty and does not start with '#' is one brush:
// file | font | size | style | face | depth colour | layers | dx | dy | turn | options.
#include <QGuiApplication>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/TextBrush.h"

namespace {

// Reads the table line by line, turns each brush line into a TBrushLine and copies that into a
// TTextBrush, which saves itself to the output folder. The parsing functions report bad cells by
// throwing, and MakeBrushes alone catches this and adds the table's name and line number. The
// first line that fails ends the run with a non-zero exit code, while files from earlier lines
// stay in the folder.
struct TBrushLine {
  std::string file;
  std::string font;
  int size = 0;
  TFontStyles style = 0;
  TColor face = 0;
  TColor depthColor = 0;
  int depth = 0;
  int stepX = 0;
  int stepY = 0;
  int rotation = 0;
  uint8_t options = 0;
};

std::string Trim(const std::string& text) {
  // The carriage return is in the set so that tables with CR LF line ends read the same.
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> SplitCells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream stream(line);
  // An empty cell between two bars is kept, but nothing after the last bar makes no cell: "a|b|"
  // gives two. A line without options therefore needs "-" in its last cell.
  std::string cell;
  while (std::getline(stream, cell, '|')) cells.push_back(Trim(cell));
  return cells;
}

int ParseNumber(const std::string& cell) {
  size_t used = 0;
  const int value = std::stoi(cell, &used);
  // stoi stops at the first character that does not fit, so "12px" would pass as 12; comparing the
  // used length refuses it. An empty cell or a number too large makes stoi itself throw.
  if (used != cell.size()) throw std::invalid_argument("not a number: " + cell);
  return value;
}

TColor ParseColour(const std::string& cell) {
  if (cell.size() != 6) throw std::invalid_argument("not an RRGGBB colour: " + cell);
  size_t used = 0;
  const unsigned long rgb = std::stoul(cell, &used, 16);
  if (used != cell.size()) throw std::invalid_argument("not an RRGGBB colour: " + cell);
  // The upper digits are not masked off: FF8000 passes 0xFF, 0xFF80 and 0xFF8000, so this relies
  // on RGB using the low byte of each.
  return RGB(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8), static_cast<int>(rgb));
}

// Each letter of the cell adds the bit that the table gives it; '-' stands for none.
uint8_t ParseLetters(const std::string& cell, const std::string& letters, const std::vector<uint8_t>& bits) {
  uint8_t result = 0;
  for (const char letter : cell) {
    if (letter == '-') continue;
    const size_t at = letters.find(letter);
    if (at == std::string::npos) throw std::invalid_argument("unknown letter in: " + cell);
    // bits must have an entry for every letter, in the same order, because the letter's position
    // is the index.
    result |= bits[at];
  }
  return result;
}

TBrushLine ParseLine(const std::string& line) {
  const std::vector<std::string> cells = SplitCells(line);
  if (cells.size() != 11) throw std::invalid_argument("expected 11 cells");
  TBrushLine brush;
  brush.file = cells[0];
  brush.font = cells[1];
  brush.size = ParseNumber(cells[2]);
  brush.style = ParseLetters(cells[3], "BIUS", {fsBold, fsItalic, fsUnderline, fsStrikeOut});
  brush.face = ParseColour(cells[4]);
  brush.depthColor = ParseColour(cells[5]);
  brush.depth = ParseNumber(cells[6]);
  brush.stepX = ParseNumber(cells[7]);
  brush.stepY = ParseNumber(cells[8]);
  brush.rotation = ParseNumber(cells[9]);
  // The record's option bits: 1 mirror, 2 flip, 4 horizontal.
  const uint8_t layout = ParseLetters(cells[10], "VMF", {8, 1, 2});
  // Mirror and flip pass through, but V means vertical and so clears the horizontal bit: "-" gives
  // 4, "V" gives 0, "VM" gives 1 and "MF" gives 7.
  brush.options = static_cast<uint8_t>((layout & 3) | ((layout & 8) ? 0 : 4));
  // The name is appended to the output folder, so a slash in it would point to another folder.
  if (brush.file.empty() || brush.font.empty() || brush.file.find('/') != std::string::npos)
    throw std::invalid_argument("a file name and a font are needed");
  return brush;
}

bool SaveBrush(const TBrushLine& line, const std::string& folder) {
  TTextBrush brush;
  brush.SetAutoRender(false);
  brush.Font().SetName(line.font);
  brush.Font().SetSize(line.size);
  brush.Font().SetStyle(line.style);
  brush.SetColors(line.face, line.depthColor);
  brush.SetDepth(line.depth);
  brush.SetStepX(line.stepX);
  brush.SetStepY(line.stepY);
  brush.SetRotation(line.rotation);
  brush.SetOptionBits(line.options);
  return brush.SaveToFile(folder + "/" + line.file);
}

int MakeBrushes(const std::string& tablePath, const std::string& folder) {
  std::ifstream table(tablePath);
  if (!table) {
    std::cerr << "makebrushes: cannot read " << tablePath << "\n";
    return 1;
  }
  std::string line;
  // Counts skipped lines too, so that a message names the line as an editor shows it.
  for (int number = 1; std::getline(table, line); ++number) {
    const std::string content = Trim(line);
    if (content.empty() || content[0] == '#') continue;
    try {
      const TBrushLine brush = ParseLine(content);
      if (!SaveBrush(brush, folder)) {
        std::cerr << "makebrushes: cannot write " << folder << "/" << brush.file << "\n";
        return 1;
      }
    } catch (const std::exception& error) {
      std::cerr << tablePath << ":" << number << ": " << error.what() << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: makebrushes TABLE OUTPUT_FOLDER\n";
    return 2;
  }
  // Has to come before the application object, which picks its platform when it is constructed.
  // Offscreen lets the tool run on a build machine without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  return MakeBrushes(argv[1], argv[2]);
}
