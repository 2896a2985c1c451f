/*
 * Runs a command-line program as a child process and gathers its exit code, both output streams
 * and the run time into one struct. runCli does this in one call. A caller that must act while the
 * program runs uses startCli on its own QProcess, then hands it to finishCli with a timer it
 * started itself.
 */
#pragma once

// Runs the built tavrel-convert (its path comes from CMake) and keeps what it said.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

struct CliRun
{
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QString err;
    double tookMs = 0;

    QString text() const { return QString::fromUtf8(out); }
    // The lines written to standard error.
    QStringList errLines() const { return err.split(u'\n', Qt::SkipEmptyParts); }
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
    // After a timeout the second wait lets the killed process end before its exit status and
    // output are read; finished stays false.
    if (!r.finished) {
        process.kill();
        process.waitForFinished();
    }
    // A crash, as which a kill counts, gives -1 because its exit code means nothing.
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
