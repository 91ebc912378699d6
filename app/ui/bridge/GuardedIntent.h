#pragma once

#include "core/logging/Log.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace plovaxen {

class SnackbarNotifier;

// Runs a view-model's intents so that no failure reaches the event loop: an exception is logged
// as a WARNING under the view-model's logger, with what was being done, and shown as an error
// toast with its text. Keep one as a member of the view-model.
//
//   void FooViewModel::rename(const QString& name) {       // Q_INVOKABLE
//       intents_.run(u"Renaming the device"_s, [this, name]() -> QCoro::Task<> {
//           QPointer self(this);
//           co_await devices_.rename(name);
//           if (!self) co_return;                           // after every co_await
//           ...
//       });
//   }
//
// The body runs at once, up to its first co_await. Its lambda object is kept until the body
// ends, so what it captures stays valid; `this` stays valid only while the owner lives, hence
// the QPointer check after every co_await.
class GuardedIntent {
public:
    using Body = std::function<QCoro::Task<>()>;

    GuardedIntent(QString loggerName, SnackbarNotifier* toasts) : log_(std::move(loggerName)), toasts_(toasts) {}

    void run(const QString& what, Body body) const;

    // The same for a step without co_await.
    void runNow(const QString& what, const std::function<void()>& body) const;

private:
    static void report(const Logger& log, SnackbarNotifier* toasts, const QString& what, const QString& error);
    // Takes copies: the runner may go with its owner while the body still runs.
    static QCoro::Task<> guarded(Logger log, SnackbarNotifier* toasts, QString what, Body body);

    Logger log_;
    SnackbarNotifier* toasts_;
};

}  // namespace plovaxen
