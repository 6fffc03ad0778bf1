// Glintscribe's entry point: the one Qt application of the program, on the platform that the
// environment names, and the main window with the files of the command line.
#include <QApplication>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ImageReaderLimits.h"
#include "shell/MainWindow.h"
#include "support/EndOfRun.h"

int main(int argc, char** argv) {
  // A file that outgrows the size limit fails its write instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication application(argc, argv);
  SetImageReaderLimits();
  // The orderly exit ends the program, not the last window that closes.
  QApplication::setQuitOnLastWindowClosed(false);
  // The application has taken its own options out of argv; the rest are files, byte for byte.
  const std::vector<std::string> files(argv + 1, argv + argc);
  int exitCode = EXIT_FAILURE;
  {
    TForm1 window(files);
    if (window.FormCreate()) exitCode = QApplication::exec();
  }
  CleanUpAtEndOfRun();
  return exitCode;
}
