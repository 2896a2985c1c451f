// Writes the seed corpus of every fuzz target: <folder>/<target>/seed-NN.
#include "fuzzregistry.h"

#include <QDir>
#include <QFile>

#include <cstdio>

// Exits with 2 for wrong usage and 1 at the first folder or file that fails; seeds written before
// that stay.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const fuzz::FuzzTarget &target : fuzz::fuzzTargets()) {
        const QString folder = root.filePath(QString::fromLatin1(target.name));
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
            return 1;
        }
        const QList<QByteArray> seeds = target.seeds();
        for (qsizetype i = 0; i < seeds.size(); ++i) {
            // Numbers are padded to two digits, so seed-00 comes first and a hundredth index would
            // give seed-100.
            QFile file(QDir(folder).filePath(QStringLiteral("seed-%1").arg(i, 2, 10, QChar(u'0'))));
            // Truncate clears a longer seed of an earlier run, but files numbered past the present
            // list are not removed. A short write counts as a failure too.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(seeds[i]) != seeds[i].size()) {
                std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file.fileName()),
                             qPrintable(file.errorString()));
                return 1;
            }
        }
        std::printf("%s: %d seeds\n", target.name, int(seeds.size()));
    }
    return 0;
}
