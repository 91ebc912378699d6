/*
 * Announces the departure once; gone_ is set before the signal, so slots already see isGone() as
 * true.
 */
#include "net/http/server/ClientPresence.h"

namespace plovaxen {

void ClientPresence::markGone() {
    if (gone_) return;
    gone_ = true;
    Q_EMIT gone();
}

}  // namespace plovaxen
