/*
 * Starts the chain with a completed signal, so the first queued step does not wait.
 */
#include "core/tasks/SerialQueue.h"

namespace plovaxen {

SerialQueue::SerialQueue() : tail_(std::make_shared<CompletionSignal>()) {
    tail_->complete();
}

}  // namespace plovaxen
