#pragma once

#include <QObject>

class QSocketNotifier;

namespace plovaxen {

// Turns SIGINT, SIGTERM and SIGHUP (the terminal that started the program closed) into a Qt
// signal on the event loop (through a self-pipe), so the process can end its loop cleanly,
// telling its peers that it leaves, instead of dying mid-write. One instance at a time; the
// previous signal dispositions come back when it is destroyed.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up (the default dispositions stay).
    bool isActive() const { return notifier_ != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void drain();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace plovaxen
