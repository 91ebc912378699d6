/*
 * Gives the calling thread an empty network namespace and switches on its loopback interface,
 * which starts out down.
 */
#include "PrivateNetwork.h"

#include <cerrno>
#include <cstring>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plovaxen::testing {

PrivateNetwork PrivateNetwork::enter() {
    if (::unshare(CLONE_NEWNET) != 0) {
        const int error = errno;
        return {error == EPERM ? State::Unavailable : State::Failed,
                QStringLiteral("Cannot make a network namespace: %1").arg(QString::fromLocal8Bit(std::strerror(error)))};
    }
    // Opened after unshare(), since a socket belongs to the namespace it was made in.
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // Reads the flags first and adds IFF_UP, so the others are kept; the comma makes the second
    // ioctl the result.
    const bool up = control >= 0 && ::ioctl(control, SIOCGIFFLAGS, &request) == 0 &&
                    (request.ifr_flags |= IFF_UP, ::ioctl(control, SIOCSIFFLAGS, &request) == 0);
    // Saved before close(), which may overwrite errno.
    const int error = errno;
    if (control >= 0) ::close(control);
    if (!up)
        return {State::Failed, QStringLiteral("Cannot bring the loopback of a new network namespace up: %1")
                                   .arg(QString::fromLocal8Bit(std::strerror(error)))};
    return {State::Entered, {}};
}

}  // namespace plovaxen::testing
