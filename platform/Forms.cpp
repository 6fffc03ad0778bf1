// The form helpers and the text-box factory on Qt widgets.
#include "platform/Forms.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QVariant>
#include <QWidget>
#include <exception>

#include "platform/QtBridge.h"
#include "platform/ServiceInstance.h"

namespace {
// Creates, centres and frees Qt forms and fills them with text boxes that carry a numeric tag.
// CreateEdit stores the tag under this dynamic property and ControlTag reads it back, so both must
// use the same name. Exceptions from a box's handlers are swallowed before they reach Qt's event
// dispatch.
constexpr char kTagProperty[] = "glintscribeTag";

// Calls the enter and exit handlers of a text box when it gains or loses the focus.
class TFocusRelay : public QObject {
 public:
  // The box is the relay's parent, so Qt deletes the relay together with it.
  TFocusRelay(QWidget* box, TControlEvent onEnter, TControlEvent onExit)
      : QObject(box), box_(box), onEnter_(std::move(onEnter)), onExit_(std::move(onExit)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    try {
      if (watched == box_ && event->type() == QEvent::FocusIn && onEnter_) onEnter_(box_);
      if (watched == box_ && event->type() == QEvent::FocusOut && onExit_) onExit_(box_);
    } catch (...) {
    }
    // False lets the box go on to handle the focus event itself.
    return false;
  }

 private:
  QWidget* box_;
  TControlEvent onEnter_;
  TControlEvent onExit_;
};

int ControlCount(const QWidget* form) {
  return static_cast<int>(form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
}
}  // namespace

TPoint CenteredPosition(int screenWidth, int screenHeight, int formWidth, int formHeight) {
  // Subtracting in 64 bits cannot overflow; a form wider than its screen gets a negative corner,
  // as (800 - 1000) / 2 = -100.
  return TPoint{static_cast<int>((static_cast<int64_t>(screenWidth) - formWidth) / 2),
                static_cast<int>((static_cast<int64_t>(screenHeight) - formHeight) / 2)};
}

void CenterForm(QWidget* form) {
  try {
    if (!form) return;
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const TPoint corner = CenteredPosition(area.width(), area.height(), form->width(), form->height());
    // The screen's own origin counts: on a 1920 wide screen starting at x = 1920, an 800 wide form
    // goes to 1920 + 560 = 2480.
    form->move(area.left() + corner.X, area.top() + corner.Y);
  } catch (const std::exception&) {
  }
}

QWidget* CreateEmbeddedForm(QWidget* parent) {
  QWidget* form = nullptr;
  try {
    form = new QWidget(nullptr, Qt::FramelessWindowHint);
    form->setWindowTitle(QString());
    form->setToolTip(QString());
    if (auto* area = qobject_cast<QScrollArea*>(parent)) {
      // The form keeps its own size and the area scrolls over it; setWidget makes the area its
      // owner.
      area->setWidgetResizable(false);
      area->setWidget(form);
    } else {
      form->setParent(parent, Qt::Widget);
    }
  } catch (const std::exception&) {
  }
  return form;
}

void FreeObject(QWidget*& control) {
  try {
    if (!control) return;
    QWidget* doomed = control;
    // Cleared before the deletion, so that a handler run by hiding the control already finds null
    // here.
    control = nullptr;
    doomed->hide();
    doomed->setParent(nullptr);
    delete doomed;
  } catch (const std::exception&) {
  }
}

int TController::NextTag(QWidget* form) const {
  try {
    // CreateEdit asks when the new box is already a child, hence the minus one: a form's first
    // child gets 0, its third 2.
    return form ? ControlCount(form) - 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

QLineEdit* TController::CreateEdit(QWidget* form, const std::string& hint, TControlEvent onChange,
                                   TControlEvent onEnter, TControlEvent onExit) const {
  QLineEdit* box = nullptr;
  // Without a form the box would stand alone as a window of its own.
  if (!form) return nullptr;
  try {
    box = new QLineEdit(form);
    box->clear();
    box->setProperty(kTagProperty, NextTag(form));
    box->setToolTip(ToQString(hint));
    if (onChange)
      QObject::connect(box, &QLineEdit::textChanged, box, [box, onChange](const QString&) {
        try {
          onChange(box);
        } catch (...) {
        }
      });
    if (onEnter || onExit) box->installEventFilter(new TFocusRelay(box, std::move(onEnter), std::move(onExit)));
    box->setVisible(true);
  } catch (const std::exception&) {
  }
  return box;
}

int ControlTag(const QWidget* control) {
  const QVariant tag = control ? control->property(kTagProperty) : QVariant();
  // A null control or one without a tag gives -1, because 0 is a real tag.
  return tag.isValid() ? tag.toInt() : -1;
}

TController* Controller() { return ServiceInstance<TController>(); }

TController* GetController() {
  try {
    return Controller();
  } catch (const std::exception&) {
    return nullptr;
  }
}
