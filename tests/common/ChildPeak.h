// Peak memory of a piece of work, measured in a child process of its own so that nothing the
// test program allocated before (or allocates for other tests) counts.
#pragma once

#include <functional>

// Runs work in a forked child and measures how far the child's peak resident size grows
// during it. True when work returned true and the peak grew by less than limitKiB.
bool RunsWithinPeak(const std::function<bool()>& work, long limitKiB);
