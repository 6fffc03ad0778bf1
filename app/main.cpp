// Glintscribe's entry point: the one Qt application of the program, on the platform that the
// environment names. The main window comes with the application shell.
#include <QApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
  // A file that outgrows the size limit fails its write instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication application(argc, argv);
  std::puts("Glintscribe: the engine and formats are built; the main window comes later.");
  return 0;
}
