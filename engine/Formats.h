// The registration of the picture classes with the picture-class registry, run once at
// start-up before any picture is opened, and the descriptions of the registered formats as
// the user sees them. GIF is read and written by the canvas directly and is not registered.
#pragma once

#include <string>

// Registers, in this order, BMP "Bitmap", JPG "Jpeg", ICO "Windows Icon", PPM "Portable
// Pixelmap", PGM "Portable Graymap", PBM "Portable Bitmap", XBM "X Bitmap", GSP "Text Picture",
// OMI "Optimised Multiformat Image", HTM and HTML "Signature", then the TextBrush preview for
// TBH. The descriptions are kept in English; DescriptionOf translates them when they are
// shown. A failure stops the registration silently.
void RegisterPictureFormats();

// The description registered for the extension (with or without its dot, any case),
// translated; "" when no class is registered for it.
std::string DescriptionOf(const std::string& extension);
