#pragma once

// Runs the built tavrel-convert (its path comes from CMake) and keeps what it said.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

// The lines a run wrote to standard error, less the sanitizers' own status lines of the
// test build ("==1234==Unable to get registers from thread ..." when a thread was ending
// as the leak check stopped them): they are no words of the program's.
inline QStringList programErrLines(const QString &err)
{
    QStringList lines;
    for (const QString &line : err.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype close =
            line.startsWith(QLatin1String("==")) ? line.indexOf(QLatin1String("=="), 2) : -1;
        bool pid = close > 2;
        for (qsizetype i = 2; pid && i < close; ++i)
            pid = line[i].isDigit();
        if (!pid)
            lines << line;
    }
    return lines;
}

struct CliRun
{
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QString err;
    double tookMs = 0;

    QString text() const { return QString::fromUtf8(out); }
    // The lines written to standard error.
    QStringList errLines() const { return programErrLines(err); }
    std::string describe() const
    {
        return "exit " + std::to_string(exitCode) + ", stderr: " + err.toStdString();
    }
};

inline QString cliProgram()
{
    return QStringLiteral(TAVREL_CONVERT);
}

// Starts the program; the caller waits for it.
inline void startCli(QProcess &process, const QStringList &args)
{
    process.setProgram(cliProgram());
    process.setArguments(args);
    process.start();
}

inline CliRun finishCli(QProcess &process, const QElapsedTimer &since, int timeoutMs = 60000)
{
    CliRun r;
    r.finished = process.waitForFinished(timeoutMs);
    r.tookMs = double(since.nsecsElapsed()) / 1e6;
    if (!r.finished) {
        process.kill();
        process.waitForFinished();
    }
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = process.readAllStandardOutput();
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

inline CliRun runCli(const QStringList &args, int timeoutMs = 60000)
{
    QProcess process;
    QElapsedTimer since;
    since.start();
    startCli(process, args);
    return finishCli(process, since, timeoutMs);
}
