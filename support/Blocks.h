// Length-prefixed blocks (a 32-bit little-endian signed count, then that many bytes) and
// compressed text (a zlib stream at level 1, wrapped as one block or left bare). All values
// are byte strings; block positions are 1-based.
#pragma once

#include <cstdint>
#include <string>

// Compressed text modes.
inline constexpr int kWrappedText = 0;  // one length-prefixed block holding the zlib stream
inline constexpr int kBareText = 1;     // the zlib stream alone

// The signed little-endian value of the first 4 bytes; 0 when there are fewer.
int32_t BytesToInt(const std::string& bytes);
// Exactly 4 bytes, little-endian.
void IntToBytes(int32_t value, std::string& bytes);
// Appends the piece's count and the piece; false (buffer unchanged) when the piece is too
// long for a 32-bit count.
bool AppendBlock(std::string& buffer, const std::string& piece);
// Reads the block at the 1-based position and moves the position past it. A negative count
// (or a position below 1, or an end beyond the 32-bit range) gives false and changes nothing;
// a count that runs past the source gives the shorter rest, moves the position, and false.
bool ReadBlock(int32_t& position, const std::string& source, std::string& block);
// Replaces data by its compressed form; on failure data is empty.
bool CompressText(std::string& data, std::string& errorText, int mode);
// Replaces the compressed form by the inflated bytes; a stream cut short gives what was
// inflated so far. On failure (incomplete block, bad stream, more than maxBytes inflated)
// data is empty.
bool DecompressText(std::string& data, std::string& errorText, int mode, int64_t maxBytes);
// The first count inflated bytes of a compressed text (fewer when it holds fewer), for a
// look at a header before the whole text is inflated; data stays as it is. False, with the
// error text of DecompressText, when the block is incomplete or the stream bad before then.
bool DecompressPrefix(const std::string& data, std::string& errorText, int mode, int64_t count, std::string& prefix);
