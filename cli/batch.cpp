#include "batch.h"

#include "common/filenames.h"
#include "common/filewrite.h"
#include "memorybudget.h"
#include "outputs.h"
#include "picture/decodechild.h"
#include "quietlibraries.h"

#include <QDebug>
#include <QElapsedTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace cli {

namespace {

// How runJobs() adds workers: all at once, or (under a memory budget that counts each
// worker's stack and heap) one more after each job while `mayAdd` finds room.
struct Workers
{
    int wanted = 1;
    bool oneByOne = false;
    std::function<bool()> mayAdd = [] { return true; };
};

// What runJobs() does: job(i) for each index, finish(i, result) in the order of the
// indices, and, before a worker runs a job, ahead(j) with the job it takes after it.
struct Jobs
{
    std::function<ConvertedPicture(int)> job;
    std::function<void(int, const ConvertedPicture &)> finish;
    std::function<void(int)> ahead;
};

// Runs job(0) .. job(count - 1) on the workers (this thread one of them), and hands each
// result to `finish` in the order of the indices, as soon as it and all before it are
// done: a long batch's first texts go out while the rest are converted, and a text is
// let go once it is out. While more jobs are left than there are workers, each worker
// takes its next job as it starts one, and tells it to `ahead`. A worker that finds no
// job left takes one another worker holds ahead but has not begun, so that no worker
// waits idle at the end while a held job waits behind a long one. A worker the system
// cannot start leaves its jobs to the others.
void runJobs(int count, const Workers &wanted, const Jobs &jobs)
{
    std::vector<std::optional<ConvertedPicture>> results(std::size_t(std::max(count, 0)));
    std::mutex lock;
    int nextToFinish = 0;
    std::atomic<int> next{0};
    // Which jobs a worker holds ahead: it or a worker with nothing left takes each once.
    enum : char
    {
        kNotHeld,
        kHeldAhead,
        kTaken
    };
    const std::unique_ptr<std::atomic<char>[]> holding(
        new std::atomic<char>[std::size_t(std::max(count, 0))]());
    const auto takeHeld = [&](int i) {
        char expected = kHeldAhead;
        return holding[std::size_t(i)].compare_exchange_strong(expected, kTaken);
    };
    // The job a worker runs next: the one it holds ahead, else the next one left, else
    // one that another worker holds ahead; `count` when there is none.
    const auto nextJob = [&](int mine) {
        if (mine < count && takeHeld(mine))
            return mine;
        if (const int i = next++; i < count)
            return i;
        for (int i = 0; i < count; ++i)
            if (takeHeld(i))
                return i;
        return count;
    };
    std::vector<std::thread> workers; // guarded by `lock`
    bool canAdd = true;
    std::function<void()> work;
    // One more worker, if one is wanted and may start; under `lock`.
    const auto addWorker = [&] {
        if (!canAdd || int(workers.size()) + 1 >= std::min(wanted.wanted, count) ||
            next.load() + int(workers.size()) + 1 >= count || !wanted.mayAdd())
            return false;
        try {
            workers.emplace_back(work);
        } catch (const std::system_error &) {
            canAdd = false;
        }
        return canAdd;
    };
    work = [&] {
        for (int i = nextJob(count); i < count;) {
            const int after = count - next.load() > wanted.wanted ? next++ : count;
            if (after < count) {
                holding[std::size_t(after)].store(kHeldAhead);
                jobs.ahead(after);
            }
            ConvertedPicture done = jobs.job(i);
            const std::lock_guard held(lock);
            results[std::size_t(i)] = std::move(done);
            while (nextToFinish < count && results[std::size_t(nextToFinish)]) {
                jobs.finish(nextToFinish, *results[std::size_t(nextToFinish)]);
                results[std::size_t(nextToFinish)].reset();
                ++nextToFinish;
            }
            if (wanted.oneByOne)
                addWorker();
            i = nextJob(after);
        }
    };
    if (!wanted.oneByOne) {
        const std::lock_guard held(lock);
        while (addWorker()) {
        }
    }
    work();
    std::vector<std::thread> started;
    {
        const std::lock_guard held(lock);
        canAdd = false; // every job has been taken
        started.swap(workers);
    }
    for (std::thread &t : started)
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
    // A line break inside a message would split the report: "a\r\nb" becomes "a b".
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

// While it lives, the decoder asks the budget before each large picture.
class AdmissionSet
{
public:
    explicit AdmissionSet(MemoryBudget &budget)
    {
        picture::setDecodeAdmission([&budget](qint64 bytes) { return budget.admit(bytes); });
    }
    ~AdmissionSet() { picture::setDecodeAdmission({}); }
    AdmissionSet(const AdmissionSet &) = delete;
    AdmissionSet &operator=(const AdmissionSet &) = delete;
};

// One picture converted within the budget. One that ran out of memory beside others is
// converted again alone before it is given up.
ConvertedPicture convertWithin(MemoryBudget &budget, const QString &path,
                               const ConvertSettings &settings)
{
    bool judgedAlone = false;
    {
        const MemoryBudget::Picture converting(budget, false);
        ConvertedPicture c = convertPicture(path, settings);
        judgedAlone = converting.judgedAlone();
        if (!picture::saysOutOfMemory(c.error) || judgedAlone)
            return c;
    }
    const MemoryBudget::Picture alone(budget, true);
    return convertPicture(path, settings);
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
    MemoryBudget budget(o.jobs);
    const AdmissionSet admission(budget);
    Workers workers;
    workers.wanted = o.jobs;
    workers.oneByOne = budget.limitsWorkers();
    workers.mayAdd = [&budget] { return budget.mayAddWorker(); };
    Jobs jobs;
    jobs.job = [&](int i) {
        ConvertedPicture c = convertWithin(budget, pictures[i], o.convert);
        if (!c.error.isEmpty())
            return c;
        if (const QString target = plan.targetOf(pictures[i]); !target.isEmpty()) {
            c.error = writeTextFile(target, c.text);
            c.text.clear(); // written: no need to keep it
        }
        return c;
    };
    jobs.finish = [&](int i, const ConvertedPicture &c) {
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
    };
    jobs.ahead = [&](int i) { convertNext(pictures[i], o.convert); };
    runJobs(int(pictures.size()), workers, jobs);
    quiet.reset();

    if (const QString fault = standardOutputFault(); !fault.isEmpty()) {
        printError(fault);
        status = kExitFailed;
    }
    return status;
}

} // namespace cli
