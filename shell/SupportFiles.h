// The support files built into the program: the example TextBrushes unpacked into the
// TextBrush library (a file already there is kept), the content version that makes this
// happen once per build, and the splash picture read from the core store.
#pragma once

#include <string>

class TBitmap;

// The content version of this build's example TextBrushes.
inline constexpr char kContentVersion[] = "1.00.020";
inline constexpr char kContentVersionSnippet[] = "ContentVersion";
// The splash picture's name in the core store.
inline constexpr char kSplashPictureName[] = "A.BMP";

// Writes every example TextBrush flat into DataPath("Files\TextBrushs\"), keeping the files
// that exist there. False when the store could not be read or an item not written.
bool UnpackContent(const std::string& storePicture);
// When the stored content version differs from this build's: the version is written first
// (a failed unpack is not tried at every start), then the examples are unpacked.
void UnpackContentOnNewVersion(const std::string& storePicture);
// The splash picture "A.BMP" of the core store, at 24 bits per pixel; false (picture
// unchanged) when the store or the item is missing or damaged.
bool UnpackCore(const std::string& storePicture, TBitmap& picture);
