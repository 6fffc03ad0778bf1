// The millisecond tick: steady-clock milliseconds as an unsigned 32-bit value.
// Differences are taken in unsigned arithmetic, so the wrap-around does no harm.
#pragma once

#include <cstdint>
#include <functional>

uint32_t GetTickCount();

// Replaces the clock behind GetTickCount (tests); an empty function restores the real one.
void SetTickSource(std::function<uint32_t()> source);

// Sleeps for the given number of milliseconds.
void Sleep(uint32_t milliseconds);
