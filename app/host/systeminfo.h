#pragma once

#include <QString>

// The path of the system's information tool, or empty when there is none. On Windows
// it is looked up in the registry; elsewhere a short list of known tools is searched on PATH.
QString findSystemInfoTool();
