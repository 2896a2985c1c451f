#pragma once

#include <QString>

#include <sys/types.h>

namespace picture {

// The processes that decode pictures. The decoder's program is started once, as a fork
// server: for each thread that decodes it forks a worker, a copy of itself with its
// libraries already loaded and linked, which answers that thread's pictures over a
// socket of its own. A worker starts in well under a millisecond where a new program
// takes several; it is as apart from the caller, and from the other workers, as a
// program started on its own.

// One worker: the socket its thread talks to it over, and its process.
struct DecoderWorker
{
    int socket = -1;
    pid_t pid = -1;
};

// Starts the fork server of `program` now, without waiting for it: a program that will
// decode pictures calls it first thing, so that the server starts while the program
// does. A server of another program, or one that has ended, is replaced.
void startDecoderServer(const QString &program);

// A new worker of the fork server of `program` (started when there is none), or why
// there is none: `why` is set and the worker's socket is -1.
DecoderWorker startDecoderWorker(const QString &program, QString &why);

// Ends a worker: closes its socket, gives it `graceMilliseconds` to end, kills it past
// them (or at once for a negative grace) and returns its wait status (see waitpid());
// -1 when it is not known.
int endDecoderWorker(DecoderWorker &worker, int graceMilliseconds);

// The fork server's side: takes the requests for workers on standard input until it
// ends; each worker runs serveDecodeRequests() on its socket. Returns the server's exit
// status.
int serveDecoderForks();

} // namespace picture
