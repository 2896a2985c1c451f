#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One write of the sender and the pause it made before it: from the moment it had found
// the line empty to the write. Replayed on a simulated line, each write goes out at the
// line speed that long after the one before has left the line.
struct SentRun
{
    double pauseMs = 0;
    QByteArray bytes;
};

struct SendCapture
{
    bool completed = false; // every send ended as Completed
    QString error;
    std::vector<SentRun> runs;
    QByteArray farEnd; // what the other side of the pseudo-terminal read
    QByteArray written() const;
};

// A text for the sender: paced by `delayMs` before every wait character, or without
// pauses (a display command); `tail` (the closing space) goes after it. `afterMs` is how
// long after the send before it this one starts, as when a person clicks the next button.
struct SendText
{
    QString text;
    QString wait;
    int delayMs = 0;
    int afterMs = 0;
    QString tail = QStringLiteral(" ");
};

// Sends the texts one after the other through the program's Transmitter on a serial
// port opened on a pseudo-terminal, with `baud` set, and records every write with the
// pause before it. Gives up after `limitMs`.
SendCapture sendOverPty(const std::vector<SendText> &texts, int baud, int limitMs = 60000);

// The capture as a timed stream file for tavrel-picsim --stream: "PAUSE_MS HEX" lines.
QByteArray streamFile(const std::vector<SentRun> &runs);
