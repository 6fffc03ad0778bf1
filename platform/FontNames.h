// The names of the fonts that the desktop offers, for the font lists of the dialogs.
#pragma once

#include <string>
#include <vector>

// The font families that the desktop knows, sorted as the desktop lists them; empty when
// none can be read. Never raises.
std::vector<std::string> ScreenFontNames();
