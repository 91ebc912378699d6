#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>
#include <QThreadPool>

#include <boost/json/object.hpp>

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plovaxen {

// One change to the stored object, in the order the event loop made it.
struct PreferencesChange {
    enum class Kind { set, remove, clear };
    Kind kind = Kind::set;
    std::string member;                 // for set and remove
    boost::json::value value;           // for set
    // When the file cannot be written, the change stays in what the next write stores (the
    // history: complete in memory, stored with the next write that succeeds). Every other
    // change is taken back, so that the file never gains a value its caller was told failed.
    bool keepOnFailure = false;
    quint64 number = 0;                 // the order of the change, counted by the store
};

// A change that was taken back because the file could not be written, with what the file
// holds for its member now (for a clear, the whole object as it holds it).
struct RevertedChange {
    PreferencesChange::Kind kind;
    std::string member;
    std::optional<boost::json::value> held;
    quint64 number;
};

// The one serialised worker that writes the store's file. It keeps its own copy of the object as
// the file holds it, applies the changes it is handed in their order, and writes the whole
// object after each run of changes that queued up meanwhile (one write for a burst). The
// event loop hands a change, or a group of changes, over and goes on; the future of each is
// started once the worker has taken it, and gives the reason its write failed, or an empty text
// once the file holds it. A group reaches the file in one write: all of it or none.
class PreferencesWriter {
public:
    PreferencesWriter(QString directory, QString path, boost::json::object stored);
    // Waits for the writes handed over so far: what is pending is written.
    ~PreferencesWriter();
    PreferencesWriter(const PreferencesWriter&) = delete;
    PreferencesWriter& operator=(const PreferencesWriter&) = delete;

    // Hands the changes over as one group; `done` gives its outcome.
    void submit(std::vector<PreferencesChange> changes, QPromise<QString> done);

    // Blocks until every change handed over so far is written or has failed. For the exit and
    // for tests; the event loop awaits the futures instead.
    void waitForWrites();

    // The changes taken back since the last call, oldest first.
    std::vector<RevertedChange> takeReverted();
    bool hasReverted() const { return hasReverted_.load(); }

private:
    struct Applied {
        PreferencesChange change;
        bool existed = false;  // the member was there before the change; its old value is kept
    };
    struct Pending {
        std::vector<Applied> changes;
        QPromise<QString> promise;
    };

    void writePending();
    // Applies the change, keeping in it what it replaced; undo puts that back.
    static void apply(boost::json::object& values, Applied& applied);
    static void undo(boost::json::object& values, Applied& applied);
    void keepReverted(const std::vector<Pending>& batch);

    const QString directory_;
    const QString path_;
    // Worker only: the object the next write stores, which is what the file holds but for the
    // changes kept after a failure.
    boost::json::object values_;

    std::mutex mutex_;
    std::deque<Pending> queue_;
    std::vector<RevertedChange> reverted_;
    std::atomic<bool> hasReverted_ = false;

    // Last, so that it is the first to go: its end waits for the writes still running.
    QThreadPool thread_;
};

}  // namespace plovaxen
