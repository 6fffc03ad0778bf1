// Form helpers of the widget side: centring a window on the screen, the borderless form
// embedded in a scrolling control, freeing a control safely, and the program-wide factory
// of text boxes on tool panels. Every helper catches its own exceptions.
#pragma once

#include <functional>
#include <string>

#include "platform/Types.h"

class QLineEdit;
class QWidget;

// The top-left corner that centres a form on a screen (division toward zero; a form larger
// than the screen gets a negative position).
TPoint CenteredPosition(int screenWidth, int screenHeight, int formWidth, int formHeight);
// Moves the form to the centre of its screen, keeping its size; nothing for nullptr.
void CenterForm(QWidget* form);

// A borderless form without caption, hint or scroll bars, placed in parent (a scroll area takes
// it as the widget it scrolls). nullptr when it cannot be made.
QWidget* CreateEmbeddedForm(QWidget* parent);

// Hides the control, takes it off its parent, frees it and empties the pointer; nothing for nullptr.
void FreeObject(QWidget*& control);

using TControlEvent = std::function<void(QWidget* sender)>;

// The factory of text boxes on tool panels.
class TController : public TObject {
 public:
  // The form's number of controls minus 1; 0 on error.
  int NextTag(QWidget* form) const;
  // A text box on form, empty, tagged with its own index among the form's controls, with the
  // hint (shown when not empty) and the given handlers (empty for none), visible. nullptr when
  // it cannot be made or there is no form.
  QLineEdit* CreateEdit(QWidget* form, const std::string& hint, TControlEvent onChange, TControlEvent onEnter,
                        TControlEvent onExit) const;
};

// The tag that CreateEdit gave a text box; -1 when it has none.
int ControlTag(const QWidget* control);

// The one TController, created on first use; nullptr when it cannot be created.
TController* Controller();
// Controller() inside an error guard: nullptr on any error.
TController* GetController();
