#pragma once

#include <QObject>

class QSocketNotifier;

namespace plovaxen {

// Turns SIGINT, SIGTERM and SIGHUP (the terminal that started the program closed) into a Qt
// signal on the event loop (through a self-pipe), so the process can end its loop cleanly,
// telling its peers that it leaves, instead of dying mid-write. SIGHUP and SIGINT that the
// process was started with ignored stay ignored, as whoever started it asked: `nohup plovaxen &`
// outlives its terminal, and a background job of a non-interactive shell (started with SIGINT
// ignored) is not ended by Ctrl+C in that terminal. SIGTERM is always watched. One instance at
// a time; the previous signal dispositions come back when it is destroyed.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up (the default dispositions stay).
    bool isActive() const { return notifier_ != nullptr; }
    // Whether `signalNumber` reaches received() (it is one of the three, and was not ignored).
    bool watches(int signalNumber) const;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void drain();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace plovaxen
