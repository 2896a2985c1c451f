#pragma once

namespace cli {

// The notes --help shows after the options: how pictures are read, the source-text forms,
// the PIC text, the output and the exit status.
const char *usageNotes();

} // namespace cli
