// Turning the help text (a title line, then topics: a heading and its lines, two blank lines
// between topics) into an HTML page with an index of the topics beside their text.
#pragma once

#include <string>

// The HTML page of the help text; "Untitled" when it has no non-empty line.
std::string TextToHtml(const std::string& text);
// The line with every web address (http://, https:// or ftp://, in any case, up to the next
// blank, CR or LF) made into a link whose text is the address.
std::string LinkUrls(const std::string& line);
