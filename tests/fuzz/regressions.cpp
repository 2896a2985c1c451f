/*
 * Holds the inputs that the replay test runs again through their targets, each as a target name,
 * the input in hex and a note that is printed if the input fails. The test finds the target by an
 * exact match of the name, and an unknown name ends the test there, before later entries run. The
 * hex is decoded only during the test, by QByteArray::fromHex, which skips characters that are not
 * hex digits, so a typing slip changes the input without an error.
 */
#include "regressions.h"

namespace fuzz {

// The extern declaration in the header gives this const list external linkage; without it the name
// would be local to this file.
const QList<RegressionInput> kFixedInputs = {
    {"bitmapreader",
     "000000010001000101000001002000720000001600000089504e470d0a1a0a0000000d494844520000232800"
     "000001010300000089ed970600000006504c5445000000ffffffa5d99fdd000000097048597300000f610000"
     "0f6101a83fa7690000001249444154388d63f83f0a46c1281805b4040009b660d8f3672a270000000049454e"
     "44ae426082",
     "an icon file whose one entry declares 1 x 1 but holds a PNG of 9000 x 1: the Load "
     "decoder checked only the declared size and gave the picture, then over its limit of 8192 "
     "pixels a side. Fixed: the picture read is held to the limits too (now those of "
     "picture::decodePicture, which Load uses)."},
    {"bitmapreader",
     "02424d3e0200f67b800900000000003e00000028000000800000002000000001000100000000000002000000"
     "00000000000000000000000000000000000000ffffff00ffffffffffffffffffffffffffffffffffffffffff"
     "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
     "ffffffffffffffffffffffffffffffffffffffffffffffffffffffddffffffffffffff",
     "a 128 x 32 one-bit BMP whose pixel-data offset is 0 and whose information header claims "
     "62 bytes: the raw read now starts an offset into the headers right behind them and the "
     "palette, as the decoder does, and the fuzz target's own account of the rows still took "
     "the offset 0 as given. Fixed: the target's account follows the reader's contract."},
    {"fieldreader", "22612c62222c2063202c22780d0a2020652020",
     "\"a,b\", c ,\"x\\r\\n  e  : the quote before x never closes, so readFields takes "
     "x\\r\\n  e  as one field, line end and all. Fixed: a quoted field ends at a line end "
     "too."},
};

} // namespace fuzz
