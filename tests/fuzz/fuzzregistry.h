#pragma once

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// One fuzz target: its function, which runs a reader on one input and checks the
// reader's promises, and the seed corpus made in code.
struct FuzzTarget
{
    const char *name; // also the name of its fuzz executable: fuzz_<name>
    int (*run)(const uint8_t *data, size_t size);
    QList<QByteArray> (*seeds)();
};

// Every target of the list in tests/fuzz/CMakeLists.txt.
const QList<FuzzTarget> &fuzzTargets();

} // namespace fuzz
