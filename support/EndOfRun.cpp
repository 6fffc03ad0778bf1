// The clean-up at the end of a run and the out-of-memory halt.
#include "support/EndOfRun.h"

#include <cstdlib>

#include "platform/ErrorTexts.h"
#include "support/HelpExport.h"
#include "support/MessageBoxes.h"
#include "support/Paths.h"
#include "support/PrinterProgram.h"

// Each deletion is skipped without a data folder, where its name would be taken in the
// current folder: a file of the user's that only shares the name.
void CleanUpAtEndOfRun() {
  if (TZFile* zfile = ZFile()) zfile->PurgeTempFiles();
  DeletePrinterBitmap();
  CleanUpFiles();
}

void OutOfMemoryHalt() {
  ShowError(ErrorText::OutOfMemory);
  CleanUpAtEndOfRun();
  std::exit(0);
}
