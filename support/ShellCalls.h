// Opening documents, folders and web addresses through the desktop shell, starting programs,
// and the product-family folder. A program is started with an argument list, never a
// command line; a document is opened, never run.
#pragma once

#include <string>
#include <vector>

// Opens a file or folder with the desktop's opener; it is never run, whatever its permission
// bits, and the opener is not waited for. When it does not open, an error box says "Task
// failed" with the cause beneath, and the result is false; when the opener started but fails
// afterwards, the result was true and the same box comes later, from the event loop. Never
// raises.
bool ShellOpenDocument(const std::string& path);

// Opens an http or https address in the browser, as an address, never as a file. Any other
// address, or one that the desktop cannot take or fails to open, shows the error box as
// ShellOpenDocument does; false then. Never raises.
bool ShellOpenWebAddress(const std::string& address);

// Starts the program in its own folder with the arguments as they are, one entry each. False
// when it could not be started. Never raises.
bool ShellStartProgram(const std::string& program, const std::vector<std::string>& arguments = {});
// The same, with the cause of a failure.
bool ShellStartProgram(const std::string& program, const std::vector<std::string>& arguments, std::string& cause);

// Shows why a shell call failed: "Task failed" with the cause beneath, as the openers do.
void TellShellFailure(const std::string& cause);

// True for an address that starts with "http://" or "https://" (the scheme in any case).
bool IsWebAddress(const std::string& address);

// True for an existing regular file that this user may run.
bool IsProgramFile(const std::string& path);

// Opens DataPath("Pictorwares"), creating it when missing.
void OpenToolsFolder();
