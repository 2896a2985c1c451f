/*
 * Converts a batch of pictures in parallel and delivers the texts in the order the pictures were
 * given. Workers convert and, when a picture has a target file, write it at once; texts for
 * standard output stay in memory until every worker has finished. Only then does the calling
 * thread print notes, errors and texts, so output from different pictures doesn't interleave. A
 * picture that fails leaves its reason in its result and turns the exit status to failed, while
 * the others still go through.
 */
#include "batch.h"

#include "common/filewrite.h"
#include "outputs.h"
#include "quietlibraries.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace cli {

namespace {

// Runs job(0) .. job(count - 1) on `jobs` workers (this thread one of them); the
// results keep the order of the indices.
std::vector<ConvertedPicture> runJobs(int count, int jobs,
                                      const std::function<ConvertedPicture(int)> &job)
{
    // Sized up front so that workers fill existing slots and the vector never reallocates under
    // them.
    std::vector<ConvertedPicture> results(std::size_t(std::max(count, 0)));
    std::atomic<int> next{0};
    const auto work = [&] {
        // The atomic counter hands out each index once, so no two threads write the same slot and
        // no lock is needed. A worker that finishes early simply takes the next index.
        for (int i = next++; i < count; i = next++)
            results[std::size_t(i)] = job(i);
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread also works: 8 jobs for 3 pictures start 2 threads,
    // and 1 job starts none.
    for (int w = 1; w < std::min(jobs, count); ++w)
        workers.emplace_back(work);
    work();
    for (std::thread &t : workers)
        t.join();
    return results;
}

QString oneLine(QString text)
{
    // A line break inside a message would split the report: "a\r\nb" becomes "a b".
    text.replace(u'\n', u' ');
    text.remove(u'\r');
    return text;
}

void printError(const QString &what)
{
    const QByteArray line = (QStringLiteral("tavrel-convert: ") + oneLine(what) + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
}

void printNote(const QString &picture, const QString &note)
{
    const QByteArray line = QStringLiteral("%1: %2\n").arg(pictureName(picture), note).toUtf8();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
}

} // namespace

QString writeTextFile(const QString &path, const QString &text)
{
    const common::Status written = common::writeFileAtomically(path, text.toUtf8());
    if (written.ok())
        return {};
    return QStringLiteral("cannot write %1: %2").arg(path, written.error());
}

void printRoad(const ConvertedPicture &c, const QString &picture)
{
    if (!c.road.isEmpty())
        printNote(picture, c.road);
    for (const QString &note : c.notes)
        printNote(picture, note);
}

int convertAndWrite(const Options &o)
{
    const QStringList &pictures = o.pictures;
    const bool several = pictures.size() > 1;
    const OutputPlan plan = planOutput(o.output, pictures.size());
    if (!plan.folder.isEmpty()) {
        if (!QDir().mkpath(plan.folder) || !QFileInfo(plan.folder).isDir()) {
            printError(QStringLiteral("%1: cannot make the folder").arg(plan.folder));
            return kExitFailed;
        }
    }

    // The program's lines about the pictures are printed once all are done.
    std::optional<QuietLibraries> quiet(std::in_place, !o.verbose);
    std::vector<ConvertedPicture> results = runJobs(int(pictures.size()), o.jobs, [&](int i) {
        ConvertedPicture c = convertPicture(pictures[i], o.convert);
        if (!c.error.isEmpty())
            return c;
        // An empty target means standard output, so the text is kept for the printing loop.
        if (const QString target = plan.targetOf(pictures[i]); !target.isEmpty()) {
            c.error = writeTextFile(target, c.text);
            c.text.clear(); // written: no need to keep it
        }
        return c;
    });
    // Must come before the loop below, which writes to standard error.
    quiet.reset();

    int status = kExitDone;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const ConvertedPicture &c = results[i];
        if (o.verbose)
            printRoad(c, pictures[qsizetype(i)]);
        if (!c.error.isEmpty()) {
            printError(c.error);
            status = kExitFailed;
            continue;
        }
        if (plan.toStandardOutput()) {
            QByteArray bytes = c.text.toUtf8();
            // Keeps the next picture's text from starting on this one's last line; a single
            // picture's text goes out unchanged.
            if (several && !bytes.endsWith('\n'))
                bytes += '\n';
            writeStandardOutput(bytes);
        }
    }
    // Checked once after all writes, and it fails the run even if every picture converted.
    if (const QString fault = standardOutputFault(); !fault.isEmpty()) {
        printError(fault);
        status = kExitFailed;
    }
    return status;
}

} // namespace cli
