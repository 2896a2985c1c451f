/*
 * Computes the sRGB curve once for all 256 levels and derives the inverse table from the rounded
 * 16-bit results. The three accessors hand out references into one shared static object, which the
 * first call to any of them builds.
 */
#include "picture/srgbtables.h"

#include <cmath>

namespace picture::srgb {

namespace {
double toLinear(double encoded)
{
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

struct Tables
{
    std::array<std::uint16_t, 256> linear16{};
    std::array<float, 256> linearFloat{};
    std::array<std::uint8_t, 65536> levelOf{};

    Tables()
    {
        std::array<double, 256> exact{};
        for (int level = 0; level < 256; ++level) {
            exact[level] = toLinear(level / 255.0);
            linear16[level] = std::uint16_t(std::lround(exact[level] * 65535.0));
            linearFloat[level] = float(exact[level]);
        }
        // Each linear value goes to the level on its side of the midpoint between two
        // neighbouring levels.
        int level = 0;
        for (int i = 0; i < 65536; ++i) {
            // Levels 0, 1 and 2 are 0, 20 and 40 in linear16, so 10 still gives level 0, 11 gives
            // 1 and 31 gives 2. The test against 255 comes first to keep level + 1 inside the
            // table.
            while (level < 255 && i > (linear16[level] + linear16[level + 1]) / 2)
                ++level;
            levelOf[i] = std::uint8_t(level);
        }
    }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}
} // namespace

const std::array<std::uint16_t, 256> &linear16()
{
    return tables().linear16;
}

const std::array<float, 256> &linearFloat()
{
    return tables().linearFloat;
}

const std::array<std::uint8_t, 65536> &levelOfLinear16()
{
    return tables().levelOf;
}

} // namespace picture::srgb
