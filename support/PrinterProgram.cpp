// The printing program's place, the printing bitmap and the start of a print.
#include "support/PrinterProgram.h"

#include "platform/Bitmap.h"
#include "platform/ErrorTexts.h"
#include "platform/FailureCause.h"
#include "platform/Stream.h"
#include "support/MessageBoxes.h"
#include "support/Paths.h"
#include "support/ShellCalls.h"

namespace {

// The result is "" when there is no application object or its ProgramPath is empty. Otherwise the
// path is only composed, not checked, so callers test it with FileFound before they use it.
std::string ProgramBesideThisOne() {
  const TApp* app = App();
  return app && !app->ProgramPath.empty() ? ExtractFolder(app->ProgramPath) + kPrintingProgramName : "";
}

bool SaveBitmapFile(TBitmap& bitmap, const std::string& fileName) {
  TMemoryStream bytes;
  bitmap.SaveToStream(bytes);
  std::string writeError;
  return WriteStringToFile(fileName, bytes.Bytes(), writeError);
}

}  // namespace

std::string PrinterProgramPath() {
  try {
    const std::string tools = DataPath(kToolsFolder);
    // A file of this name that the user may not run is passed over, and the program beside this
    // one is taken instead.
    if (!tools.empty() && IsProgramFile(tools + kPrinterProgramName)) return tools + kPrinterProgramName;
    return ProgramBesideThisOne();
  } catch (const std::exception&) {
    return "";
  }
}

bool PrinterProgramExists() { return FileFound(PrinterProgramPath()); }

std::string PrinterBitmapPath() {
  try {
    const std::string temp = DataPath(kTempFolder);
    // An empty folder is handed back as it is. With the name appended it would become a relative
    // path, and DeletePrinterBitmap would then act in the current directory.
    return temp.empty() ? temp : temp + kPrinterBitmapName;
  } catch (const std::exception&) {
    return "";
  }
}

void DeletePrinterBitmap() {
  const std::string bitmapPath = PrinterBitmapPath();
  if (TPaths* paths = Paths(); paths && !bitmapPath.empty()) paths->DeleteFile(bitmapPath);
}

bool PrintWithPrinterProgram(TBitmap* bitmap, const std::string& name, TErrorText& error) {
  try {
    // Before each step, error is set to the text that applies if that step fails, so every early
    // return and the handler below report the step that was under way. Keep each assignment ahead
    // of its step.
    error = ErrorText::FileNotFound;
    const std::string program = PrinterProgramPath();
    if (!FileFound(program)) {
      error.Because(program.empty() ? kPrintingProgramName : program);
      return false;
    }
    error = ErrorText::UnknownFormat;
    if (!bitmap) return false;
    error = ErrorText::FileInUse;
    const std::string bitmapPath = PrinterBitmapPath();
    TPaths* paths = Paths();
    if (bitmapPath.empty() || !paths) return false;
    if (!paths->DeleteFile(bitmapPath)) {
      error.Because(bitmapPath);
      return false;
    }
    error = ErrorText::OutOfDiskSpace;
    const TFailureCause noted;
    if (!SaveBitmapFile(*bitmap, bitmapPath)) {
      error.Because(noted.ReasonOr(bitmapPath));
      return false;
    }
    // The bitmap stays on disk after a successful start, because the started program is not waited
    // for and may not have read it yet. DeletePrinterBitmap removes it later.
    if (ShellStartProgram(program, {bitmapPath, name})) return true;
    error = ErrorText::TaskFailed;
    error.Because(program);
    return false;
  } catch (const std::exception& raised) {
    error.Because(raised.what());
    return false;
  }
}

bool PrintWithPrinterProgram(TBitmap* bitmap, const std::string& name, std::string& errorText) {
  return WithTextOnly(errorText, [&](TErrorText& error) { return PrintWithPrinterProgram(bitmap, name, error); });
}
