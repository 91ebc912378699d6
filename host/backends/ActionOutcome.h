#pragma once

#include <QString>

namespace plovaxen {

// What became of an action a back-end was asked to perform.
struct ActionOutcome {
    enum class Kind {
        Done,
        Failed,       // `failure` says what failed and why, e.g. "MPRIS failed: no media player is running"
        Unsupported,  // this desktop cannot do it at all (e.g. key injection on Wayland)
    };

    Kind kind = Kind::Done;
    QString failure;

    static ActionOutcome done() { return {}; }
    static ActionOutcome failed(QString failure) { return {Kind::Failed, std::move(failure)}; }
    static ActionOutcome unsupported() { return {Kind::Unsupported, {}}; }

    bool operator==(const ActionOutcome&) const = default;
};

}  // namespace plovaxen
