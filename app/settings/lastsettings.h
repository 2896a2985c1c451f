#pragma once

#include <QSize>
#include <QString>

#include <optional>

class QSettings;

// What "Start With My Last Settings" brings back at the next start: each value only
// when one was kept and it is one the window offers; the others keep their start-up
// values.
struct LastSettings
{
    std::optional<int> sizeIndex;   // of the size table
    std::optional<QSize> otherSize; // a size of "Other" instead, 1..1024 a side
    std::optional<bool> horizontal; // the byte matrix
    std::optional<bool> swapBits;   // "Swap bits in each byte"
    std::optional<QString> header, format, delimiter, footer;
    std::optional<QString> pictureName; // the C array's name
    std::optional<QString> waitChar;
    std::optional<int> picBuffer; // one of piclink::kPicBuffers
    std::optional<int> picDelay;  // one of piclink::kPicDelays
    std::optional<QString> transmitDelay;
    std::optional<int> port;             // 1 (Com1) or 2 (Com2)
    std::optional<QString> portSettings; // one of the port settings offered
};

LastSettings readLastSettings(const QSettings &settings);
// Keeps every value that is set.
void keepLastSettings(QSettings &settings, const LastSettings &last);
void forgetLastSettings(QSettings &settings);
