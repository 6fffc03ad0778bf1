// The preview pane of the picture dialogs: a TextBrush file is shown rendered in its
// TextBrush; a small picture file of a registered format is shown as it is.
#pragma once

#include <string>

class TBitmap;

// Draws the preview of the file into preview. False when there is nothing to show: no such
// file, an empty one or one that is not a regular file (never read), no preview class for
// its extension, a picture too large to read at once, or a file that cannot be read. Never
// raises.
bool DrawFilePreview(const std::string& fileName, TBitmap& preview);
