#pragma once

#include "core/persistence/PreferencesFile.h"
#include "core/state/Notifier.h"
#include "core/tasks/CompletionSignal.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace plovaxen {

// One change of a stored state, as the user or a peer asked for it: a function of the state
// that the changes before it leave, never of a state read earlier, so that two quick changes
// both count (a second move of the same row, a second toggle of a switch).
template <class T>
struct StateChange {
    // May throw (a place outside the list): the change is then refused and its task rethrows.
    std::function<T(const T&)> apply;
    // What it changes: a setting's key, "refresh <fingerprint>". The write is told every key of
    // the changes it stores.
    QString key;
    // It sets what it changes outright, whatever was there (a setting's new value, what a peer
    // reported about itself): a change with the same key still waiting for its write is then
    // dropped, and this one completes it. What waits is so bounded by the number of things
    // changed, not by the number of requests.
    bool replacesWaiting = false;
    // Stored even when the state comes out as it was (a setting set to the value it has).
    // Otherwise such a change ends at once, and nothing is written for it.
    bool storesUnchanged = true;
};

// A notifier whose state lives in the preferences store, and which never makes anyone wait for
// the disk. A change is computed at once on the state the changes before it lead to, and that
// state is published at once: what a person does shows without delay. The store gets the
// changes in the order they were made, with at most one write on its way: whatever comes while
// it is written goes to the file together in the next write, so the file stays at most one
// write behind however fast the changes come.
//
// Each change's task ends when the write that holds it is stored. When the store refuses that
// write (PreferencesWriteError, rethrown by the task), its changes are taken back: the state
// returns to what the store holds, with the changes still waiting made again on it (one that
// no longer applies fails with its own error) and published. flush() stores everything now,
// waiting for the disk: for the exit, which also happens when the notifier goes.
template <class T>
class StoredNotifier : public Notifier<T> {
public:
    // Stores `next`, the state the changes of one write lead to, over `stored`, what the store
    // holds; `keys` names what those changes changed. Gives the store's future: empty once
    // stored, else why not. Called on the event loop; must not wait for the disk.
    using Write = std::function<QFuture<QString>(const T& stored, const T& next, const QSet<QString>& keys)>;

    StoredNotifier(T stored, Write write) : Notifier<T>(stored), stored_(std::move(stored)), write_(std::move(write)) {}
    ~StoredNotifier() override { flush(); }

    // Writes whatever is not stored yet, now, and waits for it.
    void flush() {
        for (;;) {
            if (writing_) {
                writing_->future.waitForFinished();
                finishWrite(writing_->future.result());
            } else if (!waiting_.empty()) {
                startWrite();
            } else {
                return;
            }
        }
    }

    // Changes waiting for a write (not the one on its way).
    qsizetype waitingChanges() const { return qsizetype(waiting_.size()); }
    bool hasUnstoredChanges() const { return writing_ || !waiting_.empty(); }

protected:
    // Makes the change on the state as the changes before it leave it and publishes the
    // result; the task ends once it is stored.
    QCoro::Task<> change(StateChange<T> change) {
        auto outcome = std::make_shared<Outcome>();
        add(std::move(change), outcome);
        co_await outcome->done;
        if (outcome->error) std::rethrow_exception(outcome->error);
    }

private:
    struct Outcome {
        CompletionSignal done;
        std::exception_ptr error;
    };
    struct Waiting {
        StateChange<T> change;
        std::vector<std::shared_ptr<Outcome>> outcomes;
    };
    struct Writing {
        quint64 number;
        std::vector<Waiting> changes;
        T value;
        QFuture<QString> future;
    };

    void add(StateChange<T> change, std::shared_ptr<Outcome> outcome) {
        T next = change.apply(this->state());
        std::vector<std::shared_ptr<Outcome>> outcomes{std::move(outcome)};
        if (change.replacesWaiting && !change.key.isEmpty()) {
            std::erase_if(waiting_, [&](Waiting& earlier) {
                if (earlier.change.key != change.key) return false;
                std::ranges::move(earlier.outcomes, std::back_inserter(outcomes));
                return true;
            });
        }
        waiting_.push_back(Waiting{std::move(change), std::move(outcomes)});
        this->setState(std::move(next));
        startWrite();
    }

    void startWrite() {
        if (writing_ || waiting_.empty()) return;
        Writing write{++writes_, std::exchange(waiting_, {}), this->state(), {}};
        QSet<QString> keys;
        bool storesUnchanged = false;
        for (const Waiting& waiting : write.changes) {
            keys.insert(waiting.change.key);
            storesUnchanged = storesUnchanged || waiting.change.storesUnchanged;
        }
        if (!storesUnchanged && write.value == stored_) {
            complete(write.changes, nullptr);
            return;
        }
        write.future = write_(stored_, write.value, keys);
        writing_ = std::move(write);
        awaitWrite(writing_->number, writing_->future);
    }

    QCoro::Task<> awaitWrite(quint64 number, QFuture<QString> future) {
        const std::weak_ptr<bool> alive = alive_;
        const QString failure = co_await future;
        // flush() may have waited for this write and taken care of it already.
        if (alive.expired() || !writing_ || writing_->number != number) co_return;
        finishWrite(failure);
    }

    void finishWrite(const QString& failure) {
        Writing write = std::move(*writing_);
        writing_.reset();
        if (failure.isEmpty()) {
            stored_ = std::move(write.value);
            startWrite();
            complete(write.changes, nullptr);
            return;
        }
        const auto error = std::make_exception_ptr(PreferencesWriteError(failure.toStdString()));
        takeBack();
        complete(write.changes, error);
    }

    // The state is what the store holds again, with the changes still waiting made on it anew.
    void takeBack() {
        T value = stored_;
        std::vector<Waiting> kept;
        std::vector<std::pair<Waiting, std::exception_ptr>> refused;
        for (Waiting& waiting : waiting_) {
            try {
                value = waiting.change.apply(value);
                kept.push_back(std::move(waiting));
            } catch (...) {
                refused.emplace_back(std::move(waiting), std::current_exception());
            }
        }
        waiting_ = std::move(kept);
        this->setState(std::move(value));
        startWrite();
        for (auto& [waiting, error] : refused) complete({std::move(waiting)}, error);
    }

    // Last, after the state is in order: a caller that goes on may make the next change.
    static void complete(const std::vector<Waiting>& changes, const std::exception_ptr& error) {
        for (const Waiting& waiting : changes) {
            for (const auto& outcome : waiting.outcomes) {
                outcome->error = error;
                outcome->done.complete();
            }
        }
    }

    T stored_;
    Write write_;
    std::vector<Waiting> waiting_;
    std::optional<Writing> writing_;
    quint64 writes_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plovaxen
