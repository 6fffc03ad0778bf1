// The help text as the program carries it: Base64 of single-byte text with CR LF line breaks,
// generated at build time from the help text file.
#pragma once

extern const char kStoredHelp[];
