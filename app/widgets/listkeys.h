#pragma once

class QWidget;

// Alt+Up and Alt+Down open and close the drop-down list that has the focus, as on every
// desktop, before any shortcut of the window (the picture's shifts) can take them: for
// every drop-down list in the window at the time of the call.
void keepListKeys(QWidget *window);
