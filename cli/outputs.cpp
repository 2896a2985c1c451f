/*
 * Settles where the text of each picture goes and reports whether standard output took it.
 * planOutput turns the output argument into a plan with at most one of folder and file set, and
 * targetOf later answers from that plan for each picture.
 */
#include "outputs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace cli {

QString pictureName(const QString &picture)
{
    return picture == kStandardStream ? QStringLiteral("standard input") : picture;
}

QString pictureStem(const QString &picture)
{
    // The last extension alone goes: scan.v2.bmp gives scan.v2.
    return picture == kStandardStream ? QStringLiteral("stdin")
                                      : QFileInfo(picture).completeBaseName();
}

QString textFileName(const QString &picture)
{
    return pictureStem(picture) + QStringLiteral(".txt");
}

QString OutputPlan::targetOf(const QString &picture) const
{
    if (!folder.isEmpty())
        return QDir(folder).filePath(textFileName(picture));
    return file;
}

OutputPlan planOutput(const QString &output, qsizetype pictureCount)
{
    if (output.isEmpty() || output == kStandardStream)
        return {};
    // An existing folder counts as one even for a single picture; with several pictures the name
    // is taken as a folder without a look at the disk.
    if (pictureCount > 1 || QFileInfo(output).isDir())
        return {output, {}};
    return {{}, output};
}

QString pictureAt(const QString &target, const QStringList &pictures)
{
    struct stat out = {};
    if (::stat(QFile::encodeName(target).constData(), &out) != 0)
        return {};
    for (const QString &picture : pictures) {
        struct stat in = {};
        if (picture != kStandardStream &&
            ::stat(QFile::encodeName(picture).constData(), &in) == 0 && in.st_dev == out.st_dev &&
            in.st_ino == out.st_ino)
            return picture;
    }
    return {};
}

void writeStandardOutput(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

QString standardOutputFault()
{
    // The flush comes first because buffered bytes may fail only now; ferror adds a failure that
    // an earlier fwrite left behind.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return {};
    return QStringLiteral("cannot write standard output: %1")
        .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace cli
