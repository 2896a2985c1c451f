#include "batch.h"

#include "common/filenames.h"
#include "common/filewrite.h"
#include "outputs.h"
#include "quietlibraries.h"

#include <QDebug>
#include <QElapsedTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace cli {

namespace {

// Runs job(0) .. job(count - 1) on `jobs` workers (this thread one of them), and hands
// each result to `finish` in the order of the indices, as soon as it and all before it
// are done: a long batch's first texts go out while the rest are converted, and a text
// is let go once it is out.
void runJobs(int count, int jobs, const std::function<ConvertedPicture(int)> &job,
             const std::function<void(int, const ConvertedPicture &)> &finish)
{
    std::vector<std::optional<ConvertedPicture>> results(std::size_t(std::max(count, 0)));
    std::mutex lock;
    int nextToFinish = 0;
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < count; i = next++) {
            ConvertedPicture done = job(i);
            const std::lock_guard held(lock);
            results[std::size_t(i)] = std::move(done);
            while (nextToFinish < count && results[std::size_t(nextToFinish)]) {
                finish(nextToFinish, *results[std::size_t(nextToFinish)]);
                results[std::size_t(nextToFinish)].reset();
                ++nextToFinish;
            }
        }
    };
    std::vector<std::thread> workers;
    for (int w = 1; w < std::min(jobs, count); ++w)
        workers.emplace_back(work);
    work();
    for (std::thread &t : workers)
        t.join();
}

extern "C" void onEndingSignal(int signal)
{
    common::removeTemporaryFiles();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// While the texts are written, a signal that ends the program first removes the
// temporary files of the writes under way.
class TemporaryFilesRemovedOnSignals
{
public:
    TemporaryFilesRemovedOnSignals()
    {
        struct sigaction action = {};
        action.sa_handler = onEndingSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &action, &m_old[i]);
    }
    ~TemporaryFilesRemovedOnSignals()
    {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &m_old[i], nullptr);
    }
    TemporaryFilesRemovedOnSignals(const TemporaryFilesRemovedOnSignals &) = delete;
    TemporaryFilesRemovedOnSignals &operator=(const TemporaryFilesRemovedOnSignals &) = delete;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction m_old[std::size(kSignals)] = {};
};

QString oneLine(QString text)
{
    text.replace(u'\n', u' ');
    text.remove(u'\r');
    return text;
}

// The program's own lines go to standard error also while the libraries are kept quiet.
void printError(const QString &what)
{
    const QByteArray line =
        common::messageBytes(QStringLiteral("tavrel-convert: ") + oneLine(what) + u'\n');
    std::fwrite(line.constData(), 1, std::size_t(line.size()), programErrors());
}

void printNote(const QString &picture, const QString &note)
{
    const QByteArray line =
        common::messageBytes(QStringLiteral("%1: %2\n").arg(pictureName(picture), note));
    std::fwrite(line.constData(), 1, std::size_t(line.size()), programErrors());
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
        if (const common::Status made = common::makeFolders(plan.folder); !made.ok()) {
            printError(
                QStringLiteral("%1: cannot make the folder: %2").arg(plan.folder, made.error()));
            return kExitFailed;
        }
    }

    int status = kExitDone;
    const TemporaryFilesRemovedOnSignals removedOnSignals;
    std::optional<QuietLibraries> quiet(std::in_place, !o.verbose);
    runJobs(
        int(pictures.size()), o.jobs,
        [&](int i) {
            ConvertedPicture c = convertPicture(pictures[i], o.convert);
            if (!c.error.isEmpty())
                return c;
            if (const QString target = plan.targetOf(pictures[i]); !target.isEmpty()) {
                c.error = writeTextFile(target, c.text);
                c.text.clear(); // written: no need to keep it
            }
            return c;
        },
        [&](int i, const ConvertedPicture &c) {
            if (o.verbose)
                printRoad(c, pictures[i]);
            if (!c.error.isEmpty()) {
                printError(c.error);
                status = kExitFailed;
                return;
            }
            if (plan.toStandardOutput()) {
                QByteArray bytes = c.text.toUtf8();
                if (several && !bytes.endsWith('\n'))
                    bytes += '\n';
                writeStandardOutput(bytes);
            }
        });
    quiet.reset();

    if (const QString fault = standardOutputFault(); !fault.isEmpty()) {
        printError(fault);
        status = kExitFailed;
    }
    return status;
}

} // namespace cli
