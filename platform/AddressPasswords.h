// Addresses as the user may see them: with the password of their user part left out.
#pragma once

#include <string>

// The text with the password of every address in it left out, "https://user:pw@host/"
// becoming "https://user@host/": the form in which boxes and the error stream show addresses.
// A password is left out also where it holds "/", "?", "#" or "@" as typed; an address whose
// "@" stands after its port, in its path or query, is shown as it is.
std::string WithoutPasswords(const std::string& text);
