// glintscribe-print: prints a picture that Glintscribe handed over as a BMP file, fitted to
// the page, under the picture's name as the print job's name.
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <cstdio>
#include <string>

#include "PicturePrinter.h"
#include "platform/ErrorTexts.h"
#include "platform/QtBridge.h"
#include "support/Language.h"
#include "support/MessageBoxes.h"

namespace {

constexpr char kUsage[] =
    "Usage: glintscribe-print [--pdf OUT.pdf] BITMAP NAME\n"
    "Prints the BMP file BITMAP fitted to the page, as the print job NAME.\n"
    "Without --pdf the print dialog chooses the printer; with it the page goes to the PDF file\n"
    "OUT.pdf without a dialog.\n"
    "  --help  shows this text\n";

struct TPrintArguments {
  QString PdfFile;
  QString Bitmap;
  QString Name;
};

// The arguments after the program's name, as the system passed them.
QStringList ProgramArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// False when the arguments are not BITMAP NAME with an optional --pdf OUT.pdf before them.
bool ParseArguments(QStringList rest, TPrintArguments& parsed) {
  if (rest.size() >= 2 && rest[0] == "--pdf") {
    parsed.PdfFile = rest[1];
    rest = rest.mid(2);
  }
  if (rest.size() != 2 || rest[0].startsWith("--")) return false;
  parsed.Bitmap = rest[0];
  parsed.Name = rest[1];
  return true;
}

// Tells the user; a dialog-driven print also shows it in an error box.
int Fail(const std::string& errorText, bool showBox) {
  std::fprintf(stderr, "glintscribe-print: %s\n", Translate(errorText).c_str());
  if (showBox) ShowError(errorText);
  return 1;
}

int Print(const TPrintArguments& arguments) {
  const bool toPdf = !arguments.PdfFile.isEmpty();
  QImage image;
  std::string errorText;
  if (!LoadPrintBitmap(FromQString(arguments.Bitmap), image, errorText)) return Fail(errorText, !toPdf);
  QPrinter printer(QPrinter::HighResolution);
  if (toPdf) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(arguments.PdfFile);
  } else {
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) return 0;
  }
  if (!PrintPicture(image, arguments.Name, printer)) return Fail(ErrorText::TaskFailed, !toPdf);
  return 0;
}

// Only as the one argument: a picture's name may read "--help" too.
bool AsksForHelp(int argc, char** argv) { return argc == 2 && std::string(argv[1]) == "--help"; }

}  // namespace

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // The toolkit sees only the program's name: a picture named "-style=x.bmp" or "-platform"
  // is one of our arguments, never one of its options.
  int toolkitArgc = 1;
  char* toolkitArgv[] = {argv[0], nullptr};
  QApplication application(toolkitArgc, toolkitArgv);
  TPrintArguments parsed;
  if (!ParseArguments(ProgramArguments(argc, argv), parsed)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    return Print(parsed);
  } catch (...) {
    return Fail(ErrorText::Unexpected, parsed.PdfFile.isEmpty());
  }
}
