#pragma once

#include <QList>

namespace fuzz {

// An input a fuzz target once failed on, kept so the fault cannot come back.
struct RegressionInput
{
    const char *target; // FuzzTarget::name
    const char *hex;    // the input, as libFuzzer saved it, in hex
    const char *fault;  // what went wrong, and the fix
};

// Inputs whose fault is fixed: they must keep every promise.
extern const QList<RegressionInput> kFixedInputs;

} // namespace fuzz
