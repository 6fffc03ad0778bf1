// The end of a run: the clean-up of the program's temporary files and exported help, and the
// halt after a start-up that ran out of memory. It sits above the data folder helpers, the help
// export and the printing code, whose files it deletes.
#pragma once

// What the support library does at the end of a run: the purge, then the printing bitmap,
// the exported help pages and "Test-Midi.mid" are deleted. Failures are ignored.
void CleanUpAtEndOfRun();
// ShowError("Out of memory"), the end-of-run clean-up, then the end of the program with exit code 0.
[[noreturn]] void OutOfMemoryHalt();
