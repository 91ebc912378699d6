#pragma once

#include "core/records/PairedDevice.h"
#include "core/time/Clock.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <coroutine>
#include <functional>
#include <optional>
#include <vector>

namespace plovaxen {

// What was decided about one pairing request.
struct PairingAnswer {
    bool approved = false;
    // The requester's entry as the user left it in the prompt. An approval takes over its local
    // rights, hidden flag and edited name; none keeps the entry the server built.
    std::optional<PairedDevice> entry;

    bool operator==(const PairingAnswer&) const = default;
};

// The answer channel of one pairing request: it takes one answer and then closes. Every request
// has a channel of its own, so an answer given to one request can never reach another one.
// Waiters resume on a later turn of the event loop, never inside answer() or close().
class PairingAnswerChannel final : public QObject {
    Q_OBJECT

public:
    // Keeps an approval before the channel takes it (the server stores the requester); throws
    // when it cannot.
    using ApprovalKeeper = std::function<void(const PairingAnswer& approval)>;

    PairingAnswerChannel() = default;
    ~PairingAnswerChannel() override;

    // Takes the first answer and closes the channel; false (and nothing changes) once closed. An
    // approval is first handed to the keeper: when that throws, the error reaches the caller and
    // the channel stays open for another answer.
    bool answer(PairingAnswer answer);
    // Ends the channel without an answer (time-out, the server stopped). Closing twice is harmless.
    void close();
    // Ends the channel without an answer because the requester went away (its connection closed):
    // nobody would read a reply, so nothing may be kept.
    void withdraw();
    void setApprovalKeeper(ApprovalKeeper keeper) { keeper_ = std::move(keeper); }

    bool isClosed() const { return closed_; }
    bool isWithdrawn() const { return withdrawn_; }
    const std::optional<PairingAnswer>& received() const { return answer_; }

    // The answer, waiting at most `window` for it; none when the channel closed or the window
    // ran out without one. The channel is closed when this returns.
    QCoro::Task<std::optional<PairingAnswer>> waitForAnswer(Clock& clock, Millis window);

Q_SIGNALS:
    // The request is over: answered, timed out or dropped. A prompt still showing it can close.
    void closed();

private:
    class ClosedAwaiter;

    std::optional<PairingAnswer> answer_;
    ApprovalKeeper keeper_;
    bool closed_ = false;
    bool withdrawn_ = false;
    std::vector<std::coroutine_handle<>> waiters_;
};

}  // namespace plovaxen
