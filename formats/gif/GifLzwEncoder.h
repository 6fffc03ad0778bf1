// The LZW encoder of the GIF writer: 8-bit palette indices in, the image data of a GIF
// file out (the minimum code size byte, the codes in sub-blocks, the block terminator).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The mask of the n low bits, 2^n - 1.
constexpr uint16_t LzwBitMask(int n) { return static_cast<uint16_t>((1u << n) - 1); }

// Takes bytes of the image data as they are made; false when they could not be kept.
using TLzwSink = std::function<bool(const char* bytes, size_t size)>;

// Encodes the index string and hands its image data to put a sub-block at a time. False with
// "Unexpected error" when there is nothing to encode or memory runs out, "Out of disk space"
// when put refused bytes.
bool WriteLzw(const std::string& indices, const TLzwSink& put, std::string& error);
// Encodes the index string into data; false (with the error text) when there is nothing to encode.
bool EncodeLzw(const std::string& indices, std::string& data, std::string& error);
// Replaces the index string by its LZW data on success.
bool CompressLzw(std::string& indices, std::string& error);
