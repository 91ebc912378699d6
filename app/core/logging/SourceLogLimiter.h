#pragma once

#include "core/time/Clock.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace plovaxen {

// Bounds the log lines that one outside source (a peer's address) can cause: at most
// `linesPerWindow` of them are written per window, the rest are counted, and once the window is
// over one summary line per source says how many were left out ("… 523 more lines from
// 192.168.1.7 suppressed"). So a stranger who floods the server or the multicast listener leaves
// a handful of lines, not one per packet.
//
// At most `maxSources` sources are told apart at a time; lines from further sources share one
// allowance, so a flood from many addresses cannot grow the table either.
class SourceLogLimiter {
public:
    struct Limits {
        int linesPerWindow = 20;
        Millis window{60'000};
        int maxSources = 1024;
    };
    using SummaryWriter = std::function<void(const QString& summary)>;

    SourceLogLimiter(Clock& clock, SummaryWriter writeSummary, Limits limits);
    SourceLogLimiter(Clock& clock, SummaryWriter writeSummary) : SourceLogLimiter(clock, std::move(writeSummary), {}) {}
    ~SourceLogLimiter();
    SourceLogLimiter(const SourceLogLimiter&) = delete;
    SourceLogLimiter& operator=(const SourceLogLimiter&) = delete;

    // Whether a line caused by `source` may be written now; a refused line is counted for the
    // summary.
    bool admit(const QString& source);

    // The key that lines from sources beyond maxSources share.
    static QString otherSources() { return QStringLiteral("other addresses"); }

private:
    struct Source {
        MonotonicTime windowStart;
        int written = 0;
        int suppressed = 0;
    };

    void endWindows();
    void summarize(const QString& source, int suppressed) const;

    Clock& clock_;
    SummaryWriter writeSummary_;
    Limits limits_;
    QHash<QString, Source> sources_;
    std::unique_ptr<ClockTimer> sweep_;
};

}  // namespace plovaxen
