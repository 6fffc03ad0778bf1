// The one rule for a file name's extension, shared by the picture registry, the save by
// extension, the command line and the file dialogs.
#pragma once

#include <string>

// The text after the last "." of the name's last path component ("/" splits), without the
// dot; a "?" query part after it, as web addresses carry, is dropped. "" when there is none.
// Upper-cased (ASCII letters only) when upper is set.
std::string FileExtensionOf(const std::string& fileName, bool upper);
