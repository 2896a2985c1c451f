#pragma once

#include <QIcon>
#include <QImage>

// The program's icon: a small monochrome LCD panel showing a pixel "T2".
QImage appIconImage(int size);
QIcon appIcon();
