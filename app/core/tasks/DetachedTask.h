#pragma once

#include "core/logging/Log.h"

#include <QCoro/QCoroTask>

namespace plovaxen {

// Lets `task` go on by itself, for work whose caller does not wait for it (a store write after
// a peer's hello, say). Its failure is not lost: `failureMessage` is logged at WARNING under
// `log`, with the error.
void runDetached(QCoro::Task<> task, Logger log, QString failureMessage);

}  // namespace plovaxen
