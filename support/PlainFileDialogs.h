// The plain Open and Save As dialogs, run through the desktop's file dialogs.
#pragma once

#include <string>

// The modes of RunFileDialog.
inline constexpr int kSaveAsDialog = 0;
inline constexpr int kOpenDialog = 1;

// Runs the dialog with the filter text ("description|mask" pairs joined by "|") and the
// 1-based filter index. An empty initial folder becomes the folder of fileName; a Save As
// dialog proposes the name part of fileName, an Open dialog starts with an empty name.
// True when the user chose a file: fileName and filterIndex then hold the choice. Cancel,
// a failure or an unknown mode give false with both unchanged. Never raises.
bool RunFileDialog(const std::string& defaultExt, const std::string& filter, const std::string& initialFolder,
                   const std::string& title, int& filterIndex, std::string& fileName, int mode, bool overwritePrompt);

// RunFileDialog with the title "Open": the file must exist.
bool OpenFileDialog(const std::string& defaultExt, const std::string& filter, const std::string& initialFolder,
                    int& filterIndex, std::string& fileName);
// RunFileDialog with the title "Save As", asking before replacing a file when overwritePrompt is set.
bool SaveFileDialog(const std::string& defaultExt, const std::string& filter, const std::string& initialFolder,
                    int& filterIndex, std::string& fileName, bool overwritePrompt);
