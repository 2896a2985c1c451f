#pragma once

#include "picture/picturedecode.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>

namespace picture {

// One picture to decode: the file at `path`, or the bytes `data` when there is no path.
// `name` is the picture as the error texts name it.
struct DecodeRequest
{
    QString path;
    QByteArray data;
    QString name;
    QSize lcd;
    Placement placement;
};

// What one picture may take to decode and draw: past either, its decoder is stopped and
// the picture refused.
struct DecodeLimits
{
    qint64 milliseconds = 2000; // wall-clock time, from the request to the last pixel back
    qint64 megabytes = 512;     // memory the decoder may take on top of its own
};

// The limits of every later picture; set once, before the first picture.
void setDecodeLimits(const DecodeLimits &limits);
DecodeLimits decodeLimits();

// Before a picture whose pixels (as its header tells them) take more than
// kAdmissionAboveBytes is decoded, the thread that decodes it asks the admission, which
// returns once the program can hold that many bytes more (an empty text), or why it
// cannot (the picture is then refused with that reason). Without an admission every
// picture is decoded at once. Set it before the first picture.
inline constexpr qint64 kAdmissionAboveBytes = 16 * 1024 * 1024;
using DecodeAdmission = std::function<QString(qint64 pixelBytes)>;
void setDecodeAdmission(DecodeAdmission admission);

// Why a picture is refused when this process could not hold its pixels: "NAME: out of
// memory", perhaps with more behind; saysOutOfMemory() tells such a refusal.
inline constexpr const char *kOutOfMemory = "out of memory";
bool saysOutOfMemory(const QString &error);

// The name of the decoder's program, which the window and tavrel-convert find beside
// themselves (the build tree) or in the libexec folder of their installation.
inline constexpr const char *kDecoderProgramName = "tavrel-decode";

// Where the decoder's program is, for a program that is neither beside it nor installed
// with it (the tests, the benchmarks). Call it before the first picture.
void setDecoderProgram(const QString &path);

// Decodes every later picture in this process, without a child or limits: for the
// decoder itself and the fuzzers, which look for faults in the decoding code.
void decodeInThisProcess();

// Decodes a picture in a child process (the decoder's program), under the limits of
// decodeLimits(), and brings its pixels back. Each thread has a child of its own, started
// with its first picture and kept for the next ones. A child past its time is killed
// ("drawing it takes too long"); one that runs out of its memory says so ("it needs more
// memory than allowed"); one that dies is reported, and the next picture starts another.
DecodedPicture decodeInChild(const DecodeRequest &request);

// The picture the calling thread will decode after the one it decodes next (a batch knows
// its next file): the thread's child gets it as soon as it has answered that one and
// decodes it while the thread works on the pixels, and the thread's decodeInChild() of an
// equal request takes the answer. Its time runs from when the child got it, but an answer
// that had begun by the time the thread asks for it is not late. A request set while
// another waits to be sent replaces it; a different request decoded meanwhile lets the
// one decoded ahead go.
void decodeNextInChild(const DecodeRequest &request);

// Lets another thread stop what the calling thread decodes: while `stop` is set (nullptr:
// none), the thread's decodes look at it every few milliseconds, and once it is true the
// child is killed at once (the next picture starts another) and the picture refused
// ("the decoding was stopped"). The flag must outlive the decodes that watch it.
void watchDecodeStop(const std::atomic<bool> *stop);

// How many pictures this process has handed to decoder children so far: for a test or a
// benchmark that checks what is decoded again.
qint64 childDecodeCount();

// The decoding itself, in this process: what the child runs for each request.
DecodedPicture decodeHere(const DecodeRequest &request);

// Tells the child's side that an allocation failed (safe to call from within malloc).
void noteFailedAllocation();

// The child's side: answers the requests on standard input on standard output until
// standard input ends. Returns the program's exit status.
int serveDecodeRequests();

} // namespace picture
