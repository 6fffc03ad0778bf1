// The allocation limit of Qt's image readers, which is one setting for the whole process:
// the program's main sets it once at start-up, and so does every helper that makes a Qt
// application of its own (the test main, the benchmarks, the fuzz harnesses), never a reader.
#pragma once

// Room for the largest picture of the pixel budget at 32 bits a pixel, as Qt's readers hold it.
inline constexpr int kImageReaderLimitMiB = 1024;

void SetImageReaderLimits();
