#pragma once

#include "NavigatorTestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace plovaxen::testing {

// The view-model the top route was opened with, as a test looks at what a flow opened.
template <class Model>
Model* topModel(Navigator& navigator) {
    Route* route = topRoute(navigator);
    return route ? qobject_cast<Model*>(route->properties().value(QStringLiteral("model")).value<QObject*>()) : nullptr;
}

// Lets awaiters and queued work of the event loop run.
inline void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace plovaxen::testing
