#pragma once

#include <cstdio>

namespace cli {

// The image libraries under Qt's decoders write some of their warnings and errors to the
// C library's standard error stream themselves, not through Qt's messages: libpng an
// error in a picture ("libpng error: Read Error") before the decoder fails, libtiff a tag
// it does not know. Standard error is for the program's own lines; while a QuietLibraries
// made with quiet = true lives, that stream (the `stderr` variable, which the GNU C
// library lets a program set) writes nowhere. File descriptor 2 stays as it is, so the
// program's own lines, written after, and the sanitizers' reports still arrive. Made and
// ended on the main thread while no other thread of the program's prints.
class QuietLibraries
{
public:
    explicit QuietLibraries(bool quiet);
    ~QuietLibraries();
    QuietLibraries(const QuietLibraries &) = delete;
    QuietLibraries &operator=(const QuietLibraries &) = delete;

private:
    std::FILE *m_kept = nullptr;
};

// The real standard error stream, also while the libraries are quiet: for messages that
// must be seen (Qt's critical ones).
std::FILE *programErrors();

} // namespace cli
