#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace plovaxen {

// Tells when the kernel reports a change of an interface (up, down, carrier) or of an IPv4
// address, by listening on a routing netlink socket. Every batch of messages that arrives
// together counts as one change; callers debounce bursts themselves. Only reads from the
// kernel; sends nothing on any network.
class NetlinkConnectivityWatch final : public QObject {
    Q_OBJECT

public:
    // Throws std::runtime_error when the socket cannot be opened.
    explicit NetlinkConnectivityWatch(std::function<void()> onChange, QObject* parent = nullptr);
    ~NetlinkConnectivityWatch() override;

private:
    void drain();

    std::function<void()> onChange_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace plovaxen
