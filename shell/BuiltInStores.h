// The two packed stores built into the program, each held in the pixel bytes of a BMP
// picture: the content store with the example TextBrushes and the core store with the
// splash picture "A.bmp".
#pragma once

#include <string>

// The whole BMP file that carries the content store; empty when the program lacks it.
std::string ContentStorePicture();

// The whole BMP file that carries the core store; empty when the program lacks it.
std::string CoreStorePicture();
