// Printing: the picture is saved as a temporary BMP file and handed, with its name, to the
// separate printing program, which shows the print dialog and prints it.
#pragma once

#include <string>

#include "platform/ErrorTexts.h"

class TBitmap;

// The file name of the printing program built with Glintscribe, installed beside it.
inline constexpr char kPrintingProgramName[] = "glintscribe-print";

// The printing program: a program placed in the product-family folder under the name
// "Plattenmaster.EXE" when there is one, else the printing program beside this program.
std::string PrinterProgramPath();
bool PrinterProgramExists();
// DataPath("System\Critical\Temp\") + "plattenmaster.bmp"; "" when there is no data folder.
std::string PrinterBitmapPath();
void DeletePrinterBitmap();

// Saves the bitmap to PrinterBitmapPath and starts the printing program with two arguments,
// the bitmap's path and the name, in the program's own folder; nothing waits for it. False
// with the error text of the failed step: "File not found" (no printing program), "Unknown
// format" (no bitmap), "File in use" (the old bitmap stays), "Out of disk space" (saving)
// or "Task failed" (the program did not start), and its cause: the program's or the bitmap's
// path, with the system's reason where a write failed.
bool PrintWithPrinterProgram(TBitmap* bitmap, const std::string& name, TErrorText& error);
// The same with the error text alone.
bool PrintWithPrinterProgram(TBitmap* bitmap, const std::string& name, std::string& errorText);
