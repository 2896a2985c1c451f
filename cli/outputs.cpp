/*
 * Decides where each picture's text goes and handles the standard output stream. planOutput()
 * fills at most one of folder and file, and targetOf() turns that plan into a path for each
 * picture. PictureFiles indexes the pictures by device and inode, so a target can be matched
 * against them whatever path names it. Write errors surface only through standardOutputFault(), so
 * it belongs after the last writeStandardOutput().
 */
#include "outputs.h"

#include "common/filenames.h"

#include <QDir>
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
    // Only the last extension goes: "scan.v2.png" gives "scan.v2".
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
    // Several pictures make OUTPUT a folder even if its name is not one yet.
    if (pictureCount > 1 || common::kindOfName(output) == common::NameKind::Folder)
        return {output, {}};
    return {{}, output};
}

PictureFiles::PictureFiles(const QStringList &pictures)
{
    for (const QString &picture : pictures) {
        struct stat in = {};
        // stat() follows links, so a link gets the identity of the file it points to.
        if (picture == kStandardStream ||
            ::stat(common::bytesOfName(picture).constData(), &in) != 0)
            continue;
        const QPair<quint64, quint64> identity{quint64(in.st_dev), quint64(in.st_ino)};
        // When two paths reach one file, the earlier argument stays as its name.
        if (!m_byIdentity.contains(identity))
            m_byIdentity.insert(identity, picture);
    }
}

QString PictureFiles::pictureAt(const QString &target) const
{
    struct stat out = {};
    if (m_byIdentity.isEmpty() || ::stat(common::bytesOfName(target).constData(), &out) != 0)
        return {};
    return m_byIdentity.value({quint64(out.st_dev), quint64(out.st_ino)});
}

QString pictureAt(const QString &target, const QStringList &pictures)
{
    return PictureFiles(pictures).pictureAt(target);
}

void writeStandardOutput(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

QString standardOutputFault()
{
    // The flush comes first because buffered bytes may fail only here; ferror() still remembers an
    // earlier failed write.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return {};
    return QStringLiteral("cannot write standard output: %1")
        .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace cli
