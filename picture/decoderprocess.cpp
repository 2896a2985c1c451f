#include "picture/decoderprocess.h"

#include "picture/decodechild.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace picture {

namespace {

// What the fork server is asked, one byte and a process id: a worker for the socket that
// comes with the byte (answered with the worker's id), or the end of a worker (answered
// with its wait status). Each answer is one 32-bit number; -1 for none.
constexpr char kFork = 'f';
constexpr char kWait = 'w';

struct Command
{
    char what = 0;
    qint32 pid = 0;
};

bool sendCommand(int to, const Command &command, int socketToPass)
{
    iovec part{const_cast<Command *>(&command), sizeof command};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (socketToPass >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *const header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &socketToPass, sizeof(int));
    }
    ssize_t sent = -1;
    do {
        sent = ::sendmsg(to, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == ssize_t(sizeof command);
}

// The next command, and the socket that came with it (-1 for none); false at the end.
bool receiveCommand(int from, Command &command, int &passed)
{
    iovec part{&command, sizeof command};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = -1;
    do {
        got = ::recvmsg(from, &message, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    passed = -1;
    for (cmsghdr *h = CMSG_FIRSTHDR(&message); h; h = CMSG_NXTHDR(&message, h)) {
        if (h->cmsg_level == SOL_SOCKET && h->cmsg_type == SCM_RIGHTS)
            std::memcpy(&passed, CMSG_DATA(h), sizeof(int));
    }
    return got == ssize_t(sizeof command);
}

bool sendAnswer(int to, qint32 answer)
{
    return ::send(to, &answer, sizeof answer, MSG_NOSIGNAL) == ssize_t(sizeof answer);
}

// The next answer, waiting at most `milliseconds` (-1: as long as it takes).
bool receiveAnswer(int from, qint32 &answer, int milliseconds)
{
    pollfd ready{from, POLLIN, 0};
    int n = 0;
    do {
        n = ::poll(&ready, 1, milliseconds);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    ssize_t got = -1;
    do {
        got = ::recv(from, &answer, sizeof answer, MSG_WAITALL);
    } while (got < 0 && errno == EINTR);
    return got == ssize_t(sizeof answer);
}

// The fork server of this process: started with the first worker, or before it.
class ForkServer
{
public:
    bool start(const QString &program, QString &why)
    {
        const std::lock_guard held(m_lock);
        return m_control >= 0 && m_program == program ? true : startHeld(program, why);
    }

    DecoderWorker newWorker(const QString &program, QString &why)
    {
        const std::lock_guard held(m_lock);
        // A server that has ended is started again, once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if ((m_control < 0 || m_program != program) && !startHeld(program, why))
                return {};
            int pair[2] = {-1, -1};
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
                why = QStringLiteral("cannot start the picture decoder: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno)));
                return {};
            }
            qint32 pid = -1;
            const bool asked =
                sendCommand(m_control, {kFork, 0}, pair[1]) && receiveAnswer(m_control, pid, -1);
            ::close(pair[1]);
            if (asked && pid > 0)
                return {pair[0], pid};
            ::close(pair[0]);
            if (asked) {
                why = QStringLiteral("cannot start the picture decoder: it cannot fork");
                return {};
            }
            stopHeld();
        }
        why = QStringLiteral("cannot start the picture decoder %1: it ended").arg(program);
        return {};
    }

    int reap(pid_t pid, int graceMilliseconds)
    {
        const std::lock_guard held(m_lock);
        if (graceMilliseconds < 0)
            ::kill(pid, SIGKILL);
        if (m_control < 0 || !sendCommand(m_control, {kWait, qint32(pid)}, -1)) {
            ::kill(pid, SIGKILL);
            return -1;
        }
        qint32 status = -1;
        if (!receiveAnswer(m_control, status, std::max(graceMilliseconds, 0))) {
            ::kill(pid, SIGKILL);
            if (!receiveAnswer(m_control, status, -1))
                stopHeld();
        }
        return status;
    }

private:
    bool startHeld(const QString &program, QString &why)
    {
        stopHeld();
        int pair[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            why = QStringLiteral("cannot start the picture decoder %1: %2")
                      .arg(program, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        const QByteArray path = QFile::encodeName(program);
        char *const argv[] = {const_cast<char *>(path.constData()), nullptr};
        // The server's standard input is its end of the socket; its standard output is
        // standard error, so that nothing it or a library prints reaches the caller's.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        pid_t pid = -1;
        const int error = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pair[1]);
        if (error != 0) {
            ::close(pair[0]);
            why = QStringLiteral("cannot start the picture decoder %1: %2")
                      .arg(program, QString::fromLocal8Bit(std::strerror(error)));
            return false;
        }
        m_control = pair[0];
        m_pid = pid;
        m_program = program;
        return true;
    }

    // The server ends when its socket closes; its workers keep their own sockets.
    void stopHeld()
    {
        if (m_control >= 0)
            ::close(m_control);
        if (m_pid > 0) {
            while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        m_control = -1;
        m_pid = -1;
    }

    std::mutex m_lock;
    QString m_program;
    int m_control = -1;
    pid_t m_pid = -1;
};

// Never destroyed: the threads' workers may end after the program's static objects.
ForkServer &forkServer()
{
    static ForkServer *const server = new ForkServer;
    return *server;
}

} // namespace

void startDecoderServer(const QString &program)
{
    QString why;
    forkServer().start(program, why);
}

DecoderWorker startDecoderWorker(const QString &program, QString &why)
{
    return forkServer().newWorker(program, why);
}

int endDecoderWorker(DecoderWorker &worker, int graceMilliseconds)
{
    if (worker.socket >= 0)
        ::close(worker.socket);
    const int status = worker.pid > 0 ? forkServer().reap(worker.pid, graceMilliseconds) : -1;
    worker = {};
    return status;
}

int serveDecoderForks()
{
    prepareDecoders();
    while (true) {
        Command command;
        int passed = -1;
        if (!receiveCommand(STDIN_FILENO, command, passed))
            return 0;
        qint32 answer = -1;
        if (command.what == kFork && passed >= 0) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // The worker: requests and answers on its socket, nothing of the server's.
                ::dup2(passed, STDIN_FILENO);
                ::dup2(passed, STDOUT_FILENO);
                ::close(passed);
                std::exit(serveDecodeRequests());
            }
            answer = qint32(pid);
        } else if (command.what == kWait) {
            int status = 0;
            pid_t ended = -1;
            do {
                ended = ::waitpid(pid_t(command.pid), &status, 0);
            } while (ended < 0 && errno == EINTR);
            answer = ended > 0 ? status : -1;
        }
        if (passed >= 0)
            ::close(passed);
        if (!sendAnswer(STDIN_FILENO, answer))
            return 0;
    }
}

} // namespace picture
