/*
 * Hooks Qt's message handler: a message goes first to the handler installed before, and a
 * recognised warning then runs the stored callback on the same thread.
 */
#include "DisplayLoss.h"

#include <atomic>

namespace plovaxen {
namespace {

// Atomics, since Qt may log from several threads at once.
std::atomic<QtMessageHandler> previousHandler{nullptr};
std::atomic<void (*)()> lossHandler{nullptr};

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (const QtMessageHandler previous = previousHandler.load()) previous(type, context, message);
    if (!isDisplayLossMessage(type, message)) return;
    if (void (*const onLoss)() = lossHandler.load()) onLoss();
}

}  // namespace

bool isDisplayLossMessage(QtMsgType type, const QString& message) {
    return type == QtWarningMsg && (message.startsWith(QLatin1String("The X11 connection broke")) ||
                                    message.startsWith(QLatin1String("The Wayland connection broke")) ||
                                    message.startsWith(QLatin1String("The Wayland connection experienced a fatal error")));
}

// A second call would store onQtMessage as its own predecessor, and the next message would recurse
// without end.
void watchForDisplayLoss(void (*onLoss)()) {
    lossHandler.store(onLoss);
    previousHandler.store(qInstallMessageHandler(onQtMessage));
}

}  // namespace plovaxen
