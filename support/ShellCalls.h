// Opening files, folders, programs and web addresses through the desktop shell, and the
// product-family folder. A program is started with an argument list, never a command line.
#pragma once

#include <string>
#include <vector>

// A folder or a document opens with the desktop's handler; an executable file starts as a
// program with the parameters as its arguments, one entry each, in its own folder; a web
// address opens in the browser when it is http or https. False when the target is empty,
// an address of any other kind, or when the desktop refused it. Never raises.
bool ShellOpen(const std::string& target, const std::vector<std::string>& parameters = {});

// True for an address that starts with "http://" or "https://" (the scheme in any case).
bool IsWebAddress(const std::string& address);

// True for an existing regular file that this user may run.
bool IsProgramFile(const std::string& path);

// Opens DataPath("Pictorwares"), creating it when missing.
void OpenToolsFolder();
