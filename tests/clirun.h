#pragma once

// Runs the built tavrel-convert (its path comes from CMake) and keeps what it said.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The bytes of a file, or none.
inline QByteArray bytesOfFile(const QByteArray &path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, qsizetype(n));
    ::close(fd);
    return bytes;
}

// Runs the program in `folder` with exactly these argument bytes, as the shell passes
// them (a QProcess would encode them as UTF-8, changing any name that is not); its
// standard output and error go to files beside `folder`.
inline CliRun runCliWithBytes(const QByteArray &folder, const QList<QByteArray> &arguments)
{
    const QByteArray out = folder + ".out";
    const QByteArray err = folder + ".err";
    QList<QByteArray> kept{QByteArray(TAVREL_CONVERT)};
    kept += arguments;
    std::vector<char *> argv;
    for (QByteArray &a : kept)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QElapsedTimer since;
    since.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(folder.constData()))
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    CliRun r;
    int status = 0;
    r.finished = pid > 0 && ::waitpid(pid, &status, 0) == pid;
    r.tookMs = double(since.nsecsElapsed()) / 1e6;
    if (r.finished && WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    r.out = bytesOfFile(out);
    r.err = QString::fromUtf8(bytesOfFile(err));
    return r;
}
