// The modal questions of the program: message boxes with a chosen icon and set of buttons,
// and the colour dialog. Every box and question goes through the current TDialogs, so a test
// can put a scripted one in place and answer them. Boxes show their text as plain text; while
// one is open, a splash screen steps back so that the box is seen.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"

enum class TMsgIcon { miNone, miInformation, miWarning, miError, miQuestion };

// A set of buttons as bits.
enum TMsgButton : uint8_t { mbOK = 1, mbYes = 2, mbNo = 4, mbCancel = 8 };
using TMsgButtons = uint8_t;
constexpr TMsgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;

// The answer: the button pressed, or mrNone when the box was closed without one.
enum class TModalResult { mrNone, mrOK, mrYes, mrNo, mrCancel };

// Whether a box sits over the application's active window or stands on its own.
enum class TBoxOwner { boApplication, boNone };

struct TMessageRequest {
  std::string Caption;
  std::string Text;
  TMsgIcon Icon = TMsgIcon::miNone;
  TMsgButtons Buttons = mbOK;
  TBoxOwner Owner = TBoxOwner::boApplication;
};

class TDialogs {
 public:
  virtual ~TDialogs() = default;
  // Shows the box and waits for the answer. May raise.
  virtual TModalResult MessageBox(const TMessageRequest& request) = 0;
  // The colour dialog, opened on colour; true with the chosen colour when confirmed.
  virtual bool PickColor(TColor& colour) = 0;
};

// The dialogs in use: Qt's unless a test set another. SetDialogs(nullptr) restores Qt's.
TDialogs& Dialogs();
void SetDialogs(TDialogs* dialogs);

// Answers boxes and colour questions from queues that a test fills, and records every
// request. An empty queue answers mrNone (box closed) and "cancelled".
class TScriptedDialogs : public TDialogs {
 public:
  TModalResult MessageBox(const TMessageRequest& request) override;
  bool PickColor(TColor& colour) override;

  std::deque<TModalResult> Answers;
  // Colours to choose; an empty queue cancels the dialog.
  std::deque<TColor> Colors;
  // Raise from the next box instead of answering.
  bool RaiseOnBox = false;
  // Runs while a box is open, as the events that a box's modal loop dispatches.
  std::function<void()> WhileOpen;
  std::vector<TMessageRequest> Boxes;
  std::vector<TColor> ColorRequests;
};
