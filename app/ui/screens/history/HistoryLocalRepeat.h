#pragma once

#include "core/records/MediaHistoryEntry.h"
#include "ui/screens/history/HistoryRepeat.h"

#include <QCoro/QCoroTask>

namespace plovaxen {

class LocalActionRunner;
class SnackbarNotifier;

// Runs a received or local history entry again on this machine, through the application's one
// runner (never a page's: the repeat may outlive the page), and records it as a local command.
// A URL or file the entry lacks, or a URL that is not one the program opens, is refused here with
// an error toast and recorded as failed; what fails on the host is thrown on, already recorded.
// Play/pause and mute record the state they are expected to leave, read from the host first.
QCoro::Task<RepeatOutcome> repeatHistoryEntryHere(LocalActionRunner& runner, SnackbarNotifier& toasts,
                                                  MediaHistoryEntry entry);

}  // namespace plovaxen
