/*
 * Stores changes to a JSON object on one worker thread and reports the outcome through promises.
 * submit() queues a group under the mutex and starts a run of writePending(), which takes the
 * whole queue, applies it to values_ and replaces the file with the result. If that fails, the
 * changes not marked keepOnFailure are undone and left for takeReverted(). The mutex guards the
 * queue and the reverted list; values_ needs none, since after construction it is touched on the
 * worker alone.
 */
#include "core/persistence/PreferencesWriter.h"

#include "core/persistence/PreferencesFile.h"

#include <boost/json/serialize.hpp>

#include <exception>
#include <ranges>

namespace plovaxen {

PreferencesWriter::PreferencesWriter(QString directory, QString path, boost::json::object stored)
    : directory_(std::move(directory)), path_(std::move(path)), values_(std::move(stored)) {
    // One thread: the writes reach the file in the order they were handed over.
    thread_.setMaxThreadCount(1);
    thread_.setObjectName(QStringLiteral("PreferencesWriter"));
}

PreferencesWriter::~PreferencesWriter() { waitForWrites(); }

void PreferencesWriter::submit(std::vector<PreferencesChange> changes, QPromise<QString> done) {
    Pending pending{{}, std::move(done)};
    for (PreferencesChange& change : changes) pending.changes.push_back(Applied{std::move(change)});
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(pending));
    }
    // A run that starts finds every change queued by then, so a burst is written once.
    thread_.start([this] { writePending(); });
}

void PreferencesWriter::waitForWrites() { thread_.waitForDone(); }

std::vector<RevertedChange> PreferencesWriter::takeReverted() {
    const std::lock_guard lock(mutex_);
    // Cleared under the same lock that keepReverted() sets it under, so the flag cannot lose a
    // batch added meanwhile.
    hasReverted_ = false;
    return std::exchange(reverted_, {});
}

void PreferencesWriter::apply(boost::json::object& values, Applied& applied) {
    PreferencesChange& change = applied.change;
    switch (change.kind) {
    case PreferencesChange::Kind::set:
        if (boost::json::value* current = values.if_contains(change.member)) {
            // The swap leaves the old value in the change for undo(): with 1 stored and 2 being
            // set, values holds 2 and change.value holds 1.
            std::swap(*current, change.value);
            applied.existed = true;
        } else {
            values.emplace(change.member, std::move(change.value));
        }
        break;
    case PreferencesChange::Kind::remove:
        if (boost::json::value* current = values.if_contains(change.member)) {
            change.value = std::move(*current);
            values.erase(change.member);
            applied.existed = true;
        }
        break;
    case PreferencesChange::Kind::clear:
        change.value = std::move(values);
        // A moved-from object is not relied on to be empty, so a fresh one takes its place.
        values = boost::json::object();
        applied.existed = true;
        break;
    }
}

void PreferencesWriter::undo(boost::json::object& values, Applied& applied) {
    PreferencesChange& change = applied.change;
    if (change.kind == PreferencesChange::Kind::clear) {
        values = std::move(change.value.get_object());
        return;
    }
    // A set that created its member has existed false and is undone by erasing it; for a remove
    // that found nothing, the erase does nothing.
    if (applied.existed)
        values[change.member] = std::move(change.value);
    else
        values.erase(change.member);
}

// Must run after the undo, because it copies what values_ holds by then. An empty held means that
// the member is absent.
void PreferencesWriter::keepReverted(const std::vector<Pending>& batch) {
    std::vector<RevertedChange> reverted;
    for (const Pending& pending : batch) {
        for (const Applied& applied : pending.changes) {
            const PreferencesChange& change = applied.change;
            if (change.keepOnFailure) continue;
            std::optional<boost::json::value> held;
            if (change.kind == PreferencesChange::Kind::clear)
                held = boost::json::value(values_);
            else if (const boost::json::value* value = values_.if_contains(change.member))
                held = *value;
            reverted.push_back(RevertedChange{change.kind, change.member, std::move(held), change.number});
        }
    }
    if (reverted.empty()) return;
    const std::lock_guard lock(mutex_);
    std::ranges::move(reverted, std::back_inserter(reverted_));
    hasReverted_ = true;
}

void PreferencesWriter::writePending() {
    std::vector<Pending> batch;
    {
        const std::lock_guard lock(mutex_);
        std::ranges::move(queue_, std::back_inserter(batch));
        queue_.clear();
    }
    // An earlier run may have taken these changes: after two quick submits the first run can write
    // both, and the second finds nothing.
    if (batch.empty()) return;
    for (Pending& pending : batch) {
        pending.promise.start();
        for (Applied& applied : pending.changes) apply(values_, applied);
    }
    QString failure;
    try {
        replacePreferencesFile(directory_, path_, boost::json::serialize(values_));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
        // Callers read an empty text as success, so an exception without a message needs one here.
        if (failure.isEmpty()) failure = QStringLiteral("Cannot write %1").arg(path_);
    }
    if (!failure.isEmpty()) {
        // Newest first, since each change holds what it replaced: after 1 to 2 and 2 to 3, going
        // back gives 2, then 1; oldest first would end at 2.
        for (Pending& pending : std::views::reverse(batch))
            for (Applied& applied : std::views::reverse(pending.changes))
                if (!applied.change.keepOnFailure) undo(values_, applied);
        // Before the callers hear of it: whoever reads the store next sees what the file holds.
        keepReverted(batch);
    }
    for (Pending& pending : batch) {
        pending.promise.addResult(failure);
        pending.promise.finish();
    }
}

}  // namespace plovaxen
