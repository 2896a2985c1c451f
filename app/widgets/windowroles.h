#pragma once

// Our windows that are plain widgets (the LCD Preview, the Font Table, the guide, help and
// about windows) are windows to assistive technology too, not anonymous panes: a screen
// reader then announces them by their title when they open. Call once the QApplication
// exists; calling it again changes nothing.
void installWindowRoles();
