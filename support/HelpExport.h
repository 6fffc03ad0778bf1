// Exporting the built-in help as an HTML page or as plain text into the data folder and
// opening it with the desktop, and deleting the exported files at the end of a run.
#pragma once

#include <string>

// The exported file: DataPath(kHelpFolder) + "Glintscribe" + ".txt" (plain) or ".html";
// "" without a data folder.
std::string HelpFileName(bool plain);
// Decodes the stored help, writes it (as a page unless plain) and opens it with the desktop;
// a failure is shown in the error box.
void ShowHelp(bool plain);
// Both exported help files.
void DeleteHelpFiles();
// DataPath(kTempFolder) + "Test-Midi.mid".
void DeleteTestMidi();
// DeleteHelpFiles, then DeleteTestMidi; failures are ignored.
void CleanUpFiles();
