#include "promise.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

void trapOnBreach(const std::string &target, const std::string &promise)
{
    std::fprintf(stderr, "\n==tavrel-fuzz== %s broke a promise: %s\n", target.c_str(),
                 promise.c_str());
    std::fflush(stderr);
    __builtin_trap();
}

BreachHandler g_handler = trapOnBreach;

} // namespace

BreachHandler setBreachHandler(BreachHandler handler)
{
    const BreachHandler previous = g_handler;
    g_handler = handler ? handler : trapOnBreach;
    return previous;
}

void reportBreach(const char *target, const char *promise, const QString &details)
{
    std::string message = promise;
    if (!details.isEmpty())
        message += " (" + details.toStdString() + ")";
    g_handler(target, message);
    std::abort(); // a handler that returns would let the target go on with a broken promise
}

} // namespace fuzz
