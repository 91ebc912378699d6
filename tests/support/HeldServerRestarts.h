#pragma once

#include "net/server/ServerRestarter.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plovaxen::testing {

// The server as the restarter drives it: every restart is recorded and waits until the test
// releases it; it then runs under the trimmed name, or fails with the error the test gave it.
class HeldServerRestarts {
public:
    struct Start {
        QString alias;
        int port = 0;
        std::shared_ptr<CompletionSignal> release = std::make_shared<CompletionSignal>();
        std::optional<std::string> failure;
    };

    std::vector<Start> starts;
    std::optional<ServerState> running;
    int mostAtOnce = 0;  // the most restarts that were under way at the same time

    ServerRestarter::Restart restart() {
        return [this](QString alias, int port) -> QCoro::Task<std::optional<ServerState>> {
            const size_t index = starts.size();
            starts.push_back({alias, port});
            running.reset();
            mostAtOnce = std::max(mostAtOnce, ++underWay_);
            const std::shared_ptr<CompletionSignal> release = starts.back().release;
            co_await *release;
            --underWay_;
            if (const std::optional<std::string> failure = starts.at(index).failure) throw std::runtime_error(*failure);
            running = ServerState{nullptr, alias.trimmed(), port};
            const std::optional<ServerState> started = running;  // co_return would move the member away
            co_return started;
        };
    }

    // Lets the restart that waits finish; the next one may then begin.
    void releaseLast() { starts.back().release->complete(); }

private:
    int underWay_ = 0;
};

}  // namespace plovaxen::testing
