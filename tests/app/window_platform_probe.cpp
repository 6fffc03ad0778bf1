// A small program for the application test: a TextBrush made before any Qt application must
// not make one of its own; then the QApplication as the program's main makes it, a TextBrush
// and a canvas window, and the platform those windows are on.
#include <QApplication>
#include <QScrollArea>
#include <csignal>
#include <cstdio>

#include "engine/CanvasWidget.h"
#include "engine/TextBrush.h"

int main(int argc, char** argv) {
  {
    TTextBrush early;
    if (QCoreApplication::instance()) {
      std::puts("an application was made before main's");
      return 2;
    }
  }
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication application(argc, argv);
  TTextBrush brush;
  brush.SetText("Glint");
  const std::unique_ptr<TGlintscribe> canvas = CreateCanvasWidget(nullptr);
  CanvasScrollBox(*canvas)->show();
  QCoreApplication::processEvents();
  std::printf("platform: %s\n", QGuiApplication::platformName().toUtf8().constData());
  return 0;
}
