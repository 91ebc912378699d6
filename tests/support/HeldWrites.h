#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plovaxen::testing {

// Holds the store's worker at its next write, for tests that need a write on its way while
// they make more changes: a named pipe nobody reads stands where the temporary file goes, and
// the worker waits to open it until release(). The held write then fails (a pipe cannot be
// flushed to the disk) and the worker removes the pipe, so the writes after it go through.
// Should the test itself wait for the held write, the pipe is opened after two seconds all the
// same, so that the test fails instead of hanging.
class HeldWrites {
public:
    explicit HeldWrites(const QString& storeFile) : temporary_(QFile::encodeName(storeFile + QStringLiteral(".tmp"))) {
        QCOMPARE(::mkfifo(temporary_.constData(), 0600), 0);
        watchdog_ = std::thread([this] {
            for (int i = 0; i < 200 && !released_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!released_.exchange(true)) openReader();
        });
    }
    ~HeldWrites() {
        release();
        if (reader_ >= 0) ::close(reader_);
    }
    HeldWrites(const HeldWrites&) = delete;
    HeldWrites& operator=(const HeldWrites&) = delete;

    // Lets the held write go on, to its failure.
    void release() {
        if (!released_.exchange(true)) openReader();
        if (watchdog_.joinable()) watchdog_.join();
    }

private:
    // Kept open until the end: the worker's write never meets a pipe without a reader (SIGPIPE).
    void openReader() { reader_ = ::open(temporary_.constData(), O_RDONLY | O_NONBLOCK); }

    const QByteArray temporary_;
    std::atomic<bool> released_ = false;
    int reader_ = -1;
    std::thread watchdog_;
};

}  // namespace plovaxen::testing
