// The registration of the program's own picture classes with the picture-class registry,
// run once at start-up before any picture is opened. The platform registers BMP, JPG and
// ICO itself; GIF is read and written by the canvas directly and is not registered.
#pragma once

// Registers PPM, PGM, PBM, XBM, GSP, OMI, HTM, HTML and TBH. A failure stops it silently.
void RegisterPictureFormats();
