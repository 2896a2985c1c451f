#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

namespace cli {

// The picture argument that reads standard input, and the output that is standard output.
inline const QString kStandardStream = QStringLiteral("-");

// How a picture is named in messages: its path, or "standard input" for -.
QString pictureName(const QString &picture);

// The picture's file name without its last extension ("stdin" for standard input): the
// name of its C array and of its text in an output folder.
QString pictureStem(const QString &picture);

// The file name a picture's text gets in an output folder: its stem and .txt.
QString textFileName(const QString &picture);

// Where the texts of a run go for -o OUTPUT: standard output (no OUTPUT, or -), a folder
// (several pictures, or OUTPUT an existing folder), or one file.
struct OutputPlan
{
    QString folder;
    QString file;

    bool toStandardOutput() const { return folder.isEmpty() && file.isEmpty(); }
    // The file that gets the picture's text; empty for standard output.
    QString targetOf(const QString &picture) const;
};
OutputPlan planOutput(const QString &output, qsizetype pictureCount);

// The picture among `pictures` that `target` is (the same file: the same device and inode,
// also through a link), or empty. Standard input and files that do not exist are none.
QString pictureAt(const QString &target, const QStringList &pictures);

// The same for many targets: every picture is looked at once, then each target once.
class PictureFiles
{
public:
    explicit PictureFiles(const QStringList &pictures);
    QString pictureAt(const QString &target) const;

private:
    QHash<QPair<quint64, quint64>, QString> m_byIdentity; // the first picture of each file
};

// Writes the bytes to standard output; the text stays buffered until the fault is asked.
void writeStandardOutput(const QByteArray &bytes);
// Flushes standard output: empty when everything written went out, else the reason
// ("cannot write standard output: No space left on device").
QString standardOutputFault();

} // namespace cli
