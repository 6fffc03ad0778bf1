// The open and save dialogs of the desktop. Every file dialog of the program goes through the
// current TFileDialogs, so a test can put a scripted one in place and choose the files.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

enum class TFileDialogMode { fdOpen, fdSave };

// Draws a preview of the file into the bitmap; false when there is nothing to show.
using TFilePreview = std::function<bool(const std::string& fileName, TBitmap& preview)>;

struct TFileDialogRequest {
  TFileDialogMode Mode = TFileDialogMode::fdOpen;
  std::string Title;          // already translated
  std::string Filter;         // description|mask pairs, all joined by "|"; masks joined by ";"
  int FilterIndex = 1;        // 1-based
  std::string InitialFolder;  // empty: the desktop's choice
  std::string FileName;       // the name proposed in the name box (save), may be empty
  std::string DefaultExt;     // added to a typed name without an extension; empty for none
  bool FileMustExist = false;
  bool PathMustExist = false;
  bool OverwritePrompt = false;
  // Picture dialogs: the program's own dialog with a preview pane; empty for a plain dialog.
  TFilePreview Preview;
};

class TFileDialogs {
 public:
  virtual ~TFileDialogs() = default;
  // Runs the dialog. True when the user chose a file: fileName and filterIndex then hold the
  // choice. False on cancel, with both unchanged. May raise when no dialog can be shown.
  virtual bool Run(const TFileDialogRequest& request, std::string& fileName, int& filterIndex) = 0;
};

// The dialogs in use: Qt's unless a test set another. SetFileDialogs(nullptr) restores Qt's.
TFileDialogs& FileDialogs();
void SetFileDialogs(TFileDialogs* dialogs);

// Answers from a queue that a test fills and records every request. An empty queue cancels.
class TScriptedFileDialogs : public TFileDialogs {
 public:
  struct TAnswer {
    std::string FileName;
    int FilterIndex = 0;  // 0 keeps the request's index
  };
  bool Run(const TFileDialogRequest& request, std::string& fileName, int& filterIndex) override;

  std::deque<TAnswer> Answers;
  bool RaiseOnRun = false;  // raise instead of answering (a dialog that cannot be shown)
  std::vector<TFileDialogRequest> Requests;
};
