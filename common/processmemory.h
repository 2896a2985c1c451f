#pragma once

#include <QtGlobal>

namespace common {

// The address space this process holds now, in bytes (0 when the system does not say).
// It reads the kernel's own account with plain system calls: safe in a process whose
// memory has run out.
qint64 addressSpaceInUse();

// How much address space this process may hold in all (its soft RLIMIT_AS), or -1 when
// there is no limit.
qint64 addressSpaceLimit();

// The memory the system can give out now without swapping (MemAvailable), in bytes, or
// -1 when it does not say.
qint64 availableMemory();

} // namespace common
