#pragma once

// Lookup tables between sRGB-encoded 8-bit levels and linear light. Built once, on first
// use; safe to use from several threads.

#include <array>
#include <cstdint>

namespace picture::srgb {

// Linear light of each sRGB level, 0 .. 65535.
const std::array<std::uint16_t, 256> &linear16();

// Linear light of each sRGB level, 0.0 .. 1.0.
const std::array<float, 256> &linearFloat();

// The sRGB level whose linear light is nearest, for linear light 0 .. 65535. A level's
// own linear16() value maps back to that level.
const std::array<std::uint8_t, 65536> &levelOfLinear16();

} // namespace picture::srgb
