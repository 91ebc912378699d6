#pragma once

#include <QCoro/QCoroTask>

namespace plovaxen {

class AppContainer;

// The network side of the application, started once everything else stands: the network
// state, the HTTPS server, the notice that the stored port was moved and the first discovery
// scan. A server that cannot start is reported and the rest goes on; nothing here ends the
// process.
QCoro::Task<> runShellStartUp(AppContainer& container);

}  // namespace plovaxen
