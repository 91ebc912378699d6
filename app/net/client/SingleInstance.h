#pragma once

#include "core/time/Clock.h"
#include "net/http/client/TlsIdentity.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace plovaxen {

// How long the single-instance request waits for a connection: long enough for an instance on
// this machine, short enough that a first start does not notice it.
inline constexpr Millis kShowRequestConnectTimeout{100};

// Asks an instance already running on this machine (HTTPS on 127.0.0.1:`port`) to show its
// window, presenting `identity` and proving with `token` that the request comes from this
// application. True only when that instance answered 2xx; every failure (nothing listening,
// no TLS connection within 100 ms, any other answer) gives false, so start-up goes on as the
// first instance. Nothing is pinned: no certificate is known for this endpoint yet.
QCoro::Task<bool> askRunningInstanceToShow(int port, TlsIdentity identity, QString token, Clock& clock);

}  // namespace plovaxen
