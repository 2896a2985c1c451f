#pragma once

#include <QImage>
#include <QString>

namespace picture {

// A JPEG decoded and shrunk on the way, or why not.
struct ShrunkJpeg
{
    enum class Outcome
    {
        Shrunk,     // `image` holds the picture
        NotHandled, // a kind of JPEG this reader leaves to the image plugin (see below)
        Failed,     // the decoder gave up on damaged data: `error` says why
    };
    Outcome outcome = Outcome::NotHandled;
    QImage image;
    QString error;
};

// The largest shrink decodeJpegShrunk() takes: the sums of light of so many pixels still
// fit in 32 bits.
constexpr int kMaxJpegShrink = 128;

// Decodes the JPEG in `data` (`size` bytes) at full resolution and shrinks it `factor`
// times along each side (2 .. kMaxJpegShrink) as its rows come: each pixel of the result
// is the average light of the `factor` x `factor` pixels it covers (fewer at the right
// and bottom edges, whose sides are rounded up), channel by channel in linear light,
// encoded back to sRGB. So every pixel reaches the shrink in light, as a picture decoded
// whole and halved in light (halvedInLight()) does, but the picture is never held whole:
// only a band of its rows. The chroma of a subsampled JPEG is taken as stored, each sample
// for the pixels it covers. The colour conversion and the shrink run on a few threads
// beside the decoder, which is left with the entropy decoding and the inverse DCT.
//
// The result is Format_RGB32 in sRGB (Format_Grayscale8 for a grey JPEG), as stored:
// the orientation tag is the caller's. Left to the image plugin (NotHandled): a JPEG in
// CMYK or YCCK, of sampling factors this reader does not take, with a colour profile
// other than sRGB, or one whose header does not decode. Warnings of the decoder (data
// damaged within) go to qWarning(), as the image plugin's do.
ShrunkJpeg decodeJpegShrunk(const uchar *data, qsizetype size, int factor);

} // namespace picture
