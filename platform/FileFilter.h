// The file dialogs' filter text ("description|mask;mask|...") in the form Qt's dialogs take:
// one name filter a pair, and the way back from the chosen name filter to its 1-based index.
#pragma once

#include <string>
#include <vector>

// One name filter per description and mask pair: the description, then the masks in
// parentheses, separated by blanks. A pair without masks matches every file; a trailing
// description without its mask is dropped.
std::vector<std::string> ToNameFilters(const std::string& filter);

// The 1-based position in the filter text of the pair whose name filter, or whose description
// alone (as a dialog that hides the masks shows it), is chosen; the first such pair when there
// are several; fallback when there is none.
int NameFilterIndex(const std::string& filter, const std::string& chosen, int fallback);
