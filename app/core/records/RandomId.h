#pragma once

#include <QString>

namespace plovaxen {

// A fresh identifier of 128 bits from the system's cryptographic random source, written as 32
// lower-case hexadecimal digits. Pair ids are the only credential a peer presents with its
// commands, so they must not be guessable; history entry ids use the same form.
QString newRandomId();

}  // namespace plovaxen
