#include "batch.h"

#include "common/filewrite.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace cli {

namespace {

// Runs job(0) .. job(count - 1) on `jobs` workers (this thread one of them); the
// results keep the order of the indices.
std::vector<ConvertedPicture> runJobs(int count, int jobs,
                                      const std::function<ConvertedPicture(int)> &job)
{
    std::vector<ConvertedPicture> results(std::size_t(std::max(count, 0)));
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < count; i = next++)
            results[std::size_t(i)] = job(i);
    };
    std::vector<std::thread> workers;
    for (int w = 1; w < std::min(jobs, count); ++w)
        workers.emplace_back(work);
    work();
    for (std::thread &t : workers)
        t.join();
    return results;
}

QString oneLine(QString text)
{
    text.replace(u'\n', u' ');
    text.remove(u'\r');
    return text;
}

void printError(const QString &what)
{
    const QByteArray line = (QStringLiteral("tavrel-convert: ") + oneLine(what) + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
}

QString outputName(const QString &picture)
{
    return QFileInfo(picture).completeBaseName() + QStringLiteral(".txt");
}

} // namespace

QString outputFileFor(const QString &picture, const QString &output)
{
    return QFileInfo(output).isDir() ? QDir(output).filePath(outputName(picture)) : output;
}

QString writeTextFile(const QString &path, const QString &text)
{
    return common::writeFileAtomically(path, text.toUtf8()).error();
}

int convertAndWrite(const Options &o)
{
    const QStringList &pictures = o.pictures;
    const bool several = pictures.size() > 1;
    // Where each picture's text goes: a file, or (empty) standard output.
    QString folder;
    QString singleFile;
    if (!o.output.isEmpty()) {
        if (several || QFileInfo(o.output).isDir()) {
            folder = o.output;
            if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
                printError(QStringLiteral("%1: cannot make the folder").arg(folder));
                return kExitFailed;
            }
        } else {
            singleFile = o.output;
        }
    }
    const auto targetOf = [&](int i) {
        if (!folder.isEmpty())
            return QDir(folder).filePath(outputName(pictures[i]));
        return singleFile;
    };

    std::vector<ConvertedPicture> results = runJobs(int(pictures.size()), o.jobs, [&](int i) {
        ConvertedPicture c = convertPicture(pictures[i], o.convert);
        if (!c.error.isEmpty()) {
            c.error = pictures[i] + QStringLiteral(": ") + c.error;
            return c;
        }
        if (const QString target = targetOf(i); !target.isEmpty()) {
            if (const QString why = writeTextFile(target, c.text); !why.isEmpty())
                c.error = QStringLiteral("%1: cannot write %2: %3").arg(pictures[i], target, why);
            c.text.clear(); // written: no need to keep it
        }
        return c;
    });

    int status = kExitDone;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const ConvertedPicture &c = results[i];
        if (o.verbose && !c.road.isEmpty()) {
            const QByteArray note =
                (QStringLiteral("%1: %2\n").arg(pictures[qsizetype(i)], c.road)).toUtf8();
            std::fwrite(note.constData(), 1, std::size_t(note.size()), stderr);
        }
        if (!c.error.isEmpty()) {
            printError(c.error);
            status = kExitFailed;
            continue;
        }
        if (folder.isEmpty() && singleFile.isEmpty()) {
            QByteArray bytes = c.text.toUtf8();
            if (several && !bytes.endsWith('\n'))
                bytes += '\n';
            std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
        }
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printError(QStringLiteral("cannot write to standard output"));
        status = kExitFailed;
    }
    return status;
}

} // namespace cli
