#pragma once

#include <QStringList>

class QQuickWindow;

namespace plovaxen {

class BinaryMessenger;

// The application's entry for a host that has a display: startApplication (shell/AppEntry.h) with
// the interface put into the host's window (created hidden) once the state container exists. Only
// such a host loads this library, and with it Qt Quick and the interface.
void startApplicationWithWindow(const QStringList& arguments, QQuickWindow& window, BinaryMessenger& messenger);

}  // namespace plovaxen
