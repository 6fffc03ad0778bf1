// The desktop's pointer and pixels through Qt, the scripted stand-in and the current switch.
// On X11 any screen pixel can be read; elsewhere only the program's own windows.
#include "platform/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <exception>

#include "platform/QtBridge.h"

namespace {
// Platforms that give no global pointer position.
bool HasGlobalPointer() {
  const QString platform = QGuiApplication::platformName();
  // The prefix match also takes in variants such as "wayland-egl"; an empty name would pass as
  // having a pointer, so callers check for a running application first.
  return !platform.startsWith("wayland") && platform != "offscreen" && platform != "minimal";
}

// Reads just the top left pixel, so callers grab a 1 by 1 area; colour is written only on success.
bool ColourOf(const QPixmap& pixel, TColor& colour) {
  if (pixel.isNull()) return false;
  const QImage image = pixel.toImage();
  if (image.isNull()) return false;
  const QColor c = image.pixelColor(0, 0);
  colour = RGB(c.red(), c.green(), c.blue());
  return true;
}

bool ScreenPixel(const QPoint& position, TColor& colour) {
  QScreen* screen = QGuiApplication::screenAt(position);
  if (!screen) return false;
  // The grab counts from the screen's own corner: on a screen starting at (1920, 0), desktop
  // position (2000, 50) becomes (80, 50).
  const QPoint local = position - screen->geometry().topLeft();
  return ColourOf(screen->grabWindow(0, local.x(), local.y(), 1, 1), colour);
}

bool OwnWindowPixel(const QPoint& position, TColor& colour) {
  if (!WidgetApplicationRunning()) return false;
  QWidget* window = QApplication::topLevelAt(position);
  if (!window) return false;
  const QPoint local = window->mapFromGlobal(position);
  // A position on the window's frame maps outside its client area, for instance to a negative y on
  // the title bar, and grab draws only the client area.
  if (!window->rect().contains(local)) return false;
  return ColourOf(window->grab(QRect(local, QSize(1, 1))), colour);
}

class TDesktopScreen : public TScreen {
 public:
  bool CursorPos(TPoint& position) override {
    try {
      if (!GuiApplicationRunning() || !HasGlobalPointer()) return false;
      const QPoint pointer = QCursor::pos();
      position = TPoint{pointer.x(), pointer.y()};
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  bool PixelAt(TPoint position, TColor& colour) override {
    try {
      if (!GuiApplicationRunning()) return false;
      const QPoint point(position.X, position.Y);
      if (QGuiApplication::platformName() == "xcb") return ScreenPixel(point, colour);
      return OwnWindowPixel(point, colour);
    } catch (const std::exception&) {
      return false;
    }
  }
};

// Not owned: a screen set here must outlive its use or be replaced first. Null selects the
// desktop's.
TScreen* current = nullptr;
}  // namespace

TScreen& Screen() {
  static TDesktopScreen desktop;
  return current ? *current : desktop;
}

void SetScreen(TScreen* screen) { current = screen; }

bool TScriptedScreen::CursorPos(TPoint& position) {
  if (!HasCursor) return false;
  position = Cursor;
  return true;
}

bool TScriptedScreen::PixelAt(TPoint position, TColor& colour) {
  // A lookup with find, since operator[] would add an entry for each position asked about and so
  // make it succeed.
  const auto found = Pixels.find({position.X, position.Y});
  if (found == Pixels.end()) return false;
  colour = found->second;
  return true;
}
