#pragma once

#include <QString>

// The QuickHelp box text: eleven lines joined by CR LF.
QString quickHelpText();
// The help window text: sixteen lines joined by CR LF, the last ending in the contact.
QString helpWindowText();
