// The small helpers that every part of the program calls: integer limits and parsing,
// number-to-text writers, text replacement and line reading, the "1"/"0" Booleans,
// colour helpers and a growing byte buffer. None of them raises.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

// Numbers.
int Clamp(int value, int low, int high);
int MinOf(int a, int b);
int MaxOf(int a, int b);
void SwapInts(int& a, int& b);
TRect SetRectOf(int left, int top, int right, int bottom);
// The tolerant integer parser of command parameters; 0 on anything it cannot read.
int ParseInt(const std::string& text);
std::string IntToText(int64_t value);

// Texts. Positions are 1-based where the caller keeps them (ReadLine, LastDelimiterPos).
void ReplaceCharInPlace(std::string& text, char oldChar, char newChar);
std::string ReplaceChar(const std::string& text, char oldChar, char newChar);
std::string UpperCaseAscii(const std::string& text);
std::string LowerCaseAscii(const std::string& text);
std::string Choose(const std::string& a, const std::string& b, bool flag);
int LastDelimiterPos(const std::string& delimiters, const std::string& text);
// The next line of text from the 1-based position pos; false after the last line.
bool ReadLine(int& pos, const std::string& text, std::string& line);

// Booleans as text: "1" is true, anything else false.
void ByteToText(int b, std::string& text);
bool TextIsOne(const std::string& text);

// Colours.
TColor ResolveColor(TColor colour);
int MaxChannel(TColor colour);
// Mode 0: the inverse colour; mode 1: white for mid-tones, else the inverse; other modes: unchanged.
TColor ContrastColor(TColor colour, int mode);

// Calls handler(sender) when it is assigned, swallowing any exception it raises.
void CallHandler(TObject* sender, const TNotifyEvent& handler);

// The growing byte buffer: the first count bytes of buffer are filled; an empty piece
// ends the build and cuts the buffer to count bytes.
bool AppendToBuffer(int64_t& count, std::string& buffer, const std::string& piece);

// The program-wide helper object.
class TGeneral : public TObject {
 public:
  // Text read as a decimal number and rounded half to even; 0 when empty, not a number,
  // infinite or outside the Integer range.
  int TextToInt(const std::string& text) const;
  std::string FormatThousands(int64_t value) const;
  std::string FillString(int count, char ch) const;
  void ReplaceChar(std::string& text, char oldChar, char newChar) const;
  void ReplaceText(std::string& text, const std::string& find, const std::string& replace) const;
  // The text before the last "." of the last path component; unchanged when it has none.
  std::string StripExtension(const std::string& fileName) const;
  std::string BoolToText(bool b) const;
  bool TextToBool(const std::string& text) const;

 private:
  int unused_ = 0;
};

// The one TGeneral, created on first use.
TGeneral* General();
