#pragma once

namespace picture {

// Qt splits the conversion and scaling of a large picture over the workers of its global
// thread pool and waits for them. A worker that cannot be started (under a memory limit,
// once the picture holds most of the memory) leaves its part undone, and the wait never
// ends. startImageThreads() starts a few workers now, while memory is plentiful, and keeps
// them for the life of the program, so that no later picture needs a new one.
struct ImageThreads
{
    int started = 0;
    // Workers the system refused. The pool counts them as busy for good, so it never
    // tries to start others in their place, but it would also wait for them when the
    // program ends: a program with lost workers must end without the usual clean-up
    // (std::_Exit after flushing its output).
    int lost = 0;
};

// Call it once, before the first picture. With no worker started, large pictures cannot
// be converted without hanging.
ImageThreads startImageThreads();

} // namespace picture
