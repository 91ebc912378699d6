/*
 * Carries termination signals out of signal context into the Qt event loop. The handler writes the
 * signal number as one byte to a pipe, a socket notifier wakes the loop, and drain() emits
 * received() for each byte. The handler is given only a number and no object, so the write end,
 * saved dispositions and watched flags are file-level state, with writeEnd also marking that an
 * instance is active.
 */
#include "TerminationSignals.h"

#include "core/logging/Log.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace plovaxen {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Those that stay ignored when the process was started with them ignored.
constexpr int kIgnorableSignals[] = {SIGINT, SIGHUP};

// Read inside the signal handler, hence volatile sig_atomic_t; -1 means no pipe.
volatile sig_atomic_t writeEnd = -1;
struct sigaction previousActions[std::size(kSignals)];
bool watched[std::size(kSignals)];

bool startedIgnored(int signalNumber) {
    if (std::find(std::begin(kIgnorableSignals), std::end(kIgnorableSignals), signalNumber) ==
        std::end(kIgnorableSignals))
        return false;
    struct sigaction current {};
    return ::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void onSignal(int signalNumber) {
    // write() may change errno, which the interrupted code might be about to read.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (writeEnd >= 0) {
        const ssize_t written = ::write(writeEnd, &byte, 1);
        (void)written;  // a full pipe already holds a wake-up
    }
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    const Logger log(QStringLiteral("Host"));
    if (writeEnd >= 0) {
        log.warning(QStringLiteral("Termination signals are already being watched"));
        return;
    }
    // Non-blocking at both ends: a full pipe cannot stall the handler, and drain() can read until
    // nothing is left.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        log.warning(QStringLiteral("Cannot watch termination signals"), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Set before the handlers go in, so the first signal already finds the pipe.
    writeEnd = pipe_[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        watched[i] = !startedIgnored(kSignals[i]);
        if (watched[i])
            ::sigaction(kSignals[i], &action, &previousActions[i]);
        else
            log.fine(QStringLiteral("SIG%1 was ignored when the program started and stays ignored")
                         .arg(QString::fromLatin1(::sigabbrev_np(kSignals[i]))));
    }
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);
}

TerminationSignals::~TerminationSignals() {
    // An instance that failed to set up has no notifier, so it leaves another instance's handlers
    // in place.
    if (notifier_) {
        for (size_t i = 0; i < std::size(kSignals); ++i) {
            if (watched[i]) ::sigaction(kSignals[i], &previousActions[i], nullptr);
        }
        writeEnd = -1;
    }
    for (const int fd : pipe_) {
        if (fd >= 0) ::close(fd);
    }
}

bool TerminationSignals::watches(int signalNumber) const {
    if (!notifier_) return false;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (kSignals[i] == signalNumber) return watched[i];
    }
    return false;
}

void TerminationSignals::drain() {
    unsigned char bytes[16];
    for (;;) {
        const ssize_t count = ::read(pipe_[0], bytes, sizeof bytes);
        if (count <= 0) break;
        // SIGTERM is 15 on Linux, so its byte 15 emits received(15).
        for (ssize_t i = 0; i < count; ++i) Q_EMIT received(bytes[i]);
    }
}

}  // namespace plovaxen
