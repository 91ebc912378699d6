#pragma once

#include <QString>
#include <QtGlobal>

namespace plovaxen {

// How Qt 6.4 ends a process whose display connection breaks (the user logged out, the display
// server went away), with nothing of the application asked:
// - xcb: the event reader thread sees the connection fail and wakes the main thread, whose next
//   pass of the event loop warns "The X11 connection broke (error <n>). Did the X11 server
//   die?" and calls exit(1);
// - wayland: the main thread (dispatching) or the frame-event thread (reading) warns "The
//   Wayland connection broke. Did the Wayland compositor die?", or "The Wayland connection
//   experienced a fatal error: <reason>", and calls _exit(1), which runs no exit handler at all.
// The warning is the one moment left in both; nothing of the event loop runs after it.
bool isDisplayLossMessage(QtMsgType type, const QString& message);

// From now on, runs `onLoss` when Qt warns that the display connection broke, on the thread
// that warns, before Qt ends the process (and once the warning has gone where Qt's messages went
// before). Every message still reaches the handler installed before. Once per process, for its
// whole life.
void watchForDisplayLoss(void (*onLoss)());

}  // namespace plovaxen
