#pragma once

#include <QString>

#include <chrono>

namespace plovaxen {

// Whether the D-Bus daemon at a bus address ("unix:path=..." or "unix:abstract=...") answers the
// first step of a connection within `limit`. Qt connects to a bus with a blocking handshake that
// waits up to 25 s, on the one thread all of Qt's buses share; asking first keeps a hung daemon
// from stopping every bus of the program. Blocks for at most `limit`: call it off the event loop.
bool dbusDaemonAnswers(const QString& address, std::chrono::milliseconds limit);

}  // namespace plovaxen
