#pragma once

#include <QString>

#include <string>

// Checks that a fuzz target makes of a reader's promises. A broken promise goes to the
// breach handler: by default it prints the target and the promise and traps, so that
// libFuzzer keeps the input as a crash; the replay test installs one that throws.
namespace fuzz {

// Must not return: it traps, aborts or throws.
using BreachHandler = void (*)(const std::string &target, const std::string &promise);

// Installs a handler and returns the one it replaces; nullptr restores the trap.
BreachHandler setBreachHandler(BreachHandler handler);

// Hands a broken promise, with details of this input when there are any, to the handler.
[[noreturn]] void reportBreach(const char *target, const char *promise,
                               const QString &details = {});

// Reports a breach when `holds` is false. `promise` says what should have held.
inline void expectPromise(bool holds, const char *target, const char *promise)
{
    if (!holds)
        reportBreach(target, promise);
}

// The same with details (sizes, error texts), made only when the promise is broken.
template <typename MakeDetails>
void expectPromise(bool holds, const char *target, const char *promise, MakeDetails details)
{
    if (!holds)
        reportBreach(target, promise, details());
}

} // namespace fuzz
