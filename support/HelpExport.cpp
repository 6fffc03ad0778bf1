// The help export: the stored text decoded, turned into a page, written and opened.
#include "support/HelpExport.h"

#include <exception>
#include <filesystem>

#include "platform/ErrorTexts.h"
#include "platform/FailureCause.h"
#include "support/Base64.h"
#include "support/HelpPage.h"
#include "support/MessageBoxes.h"
#include "support/Paths.h"
#include "support/ShellCalls.h"
#include "support/StoredHelp.h"

namespace {

constexpr std::filesystem::perms kExecuteBits =
    std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec | std::filesystem::perms::others_exec;

// Deletes the file of the data folder's sub-folder; nothing without a data folder, so that
// no file of the current folder that only shares the name is touched.
void DeleteDataFile(const char* subFolder, const std::string& name) {
  const std::string folder = DataPath(subFolder);
  TPaths* paths = Paths();
  if (paths && !folder.empty()) paths->DeleteFile(folder + name);
}

// Writes the help into fileName without execute bits, whatever the bits of the file it
// replaces; the error text names the failed step, "" on success.
std::string WriteHelp(bool plain, std::string& fileName) {
  std::string text = Base64Decode(kStoredHelp);
  if (text.empty()) return ErrorText::TaskFailed;
  if (!plain) text = TextToHtml(text);
  fileName = HelpFileName(plain);
  if (fileName.empty()) return ErrorText::PathNotFound;
  // The replace keeps the old page's bits, so they lose their execute bits first and the
  // new page never has them, not even between its rename and the clean-up after it.
  std::error_code ignored;
  std::filesystem::permissions(fileName, kExecuteBits, std::filesystem::perm_options::remove, ignored);
  std::string errorText;
  if (!WriteStringToFile(fileName, text, errorText)) return errorText;
  std::filesystem::permissions(fileName, kExecuteBits, std::filesystem::perm_options::remove, ignored);
  return "";
}

}  // namespace

std::string HelpFileName(bool plain) {
  const std::string folder = DataPath(kHelpFolder);
  return folder.empty() ? std::string() : folder + kProductName + (plain ? ".txt" : ".html");
}

// A failed export names the page, with the system's reason where the write noted one.
void ShowHelp(bool plain) {
  std::string errorText = ErrorText::OutOfMemory;
  std::string fileName;
  const TFailureCause noted;
  try {
    errorText = WriteHelp(plain, fileName);
  } catch (const std::exception&) {
    // Out of memory, as the text says.
  }
  if (errorText.empty()) {
    ShellOpenDocument(fileName);
  } else {
    ShowError(errorText, fileName.empty() ? noted.Reason() : noted.ReasonOr(fileName));
  }
}

void DeleteHelpFiles() {
  DeleteDataFile(kHelpFolder, std::string(kProductName) + ".txt");
  DeleteDataFile(kHelpFolder, std::string(kProductName) + ".html");
}

void DeleteTestMidi() { DeleteDataFile(kTempFolder, kTestMidiName); }

void CleanUpFiles() {
  DeleteHelpFiles();
  DeleteTestMidi();
}
