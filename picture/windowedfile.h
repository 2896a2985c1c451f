#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>

namespace picture {

// An open file read through a window of its bytes, for the decoders. They ask for a few
// kilobytes at a time, and a QFile makes a system call of each 16 KB: a large photo
// took some hundred calls a pass, a few percent of its decoding time. Reads as large
// as the window go to the file directly. Read-only and seekable; the file stays open
// and is not moved by anyone else while this reads it.
class WindowedFile : public QIODevice
{
public:
    explicit WindowedFile(QFile &file);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_file.size(); }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Reads the window at the position: its size, 0 at the end, -1 on an error.
    qint64 fill();

    QFile &m_file;
    QByteArray m_window;
    qint64 m_windowAt = 0;
    qint64 m_at = 0;
};

} // namespace picture
