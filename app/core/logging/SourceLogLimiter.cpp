/*
 * Keeps one counting window per source in a hash. admit() opens a window, charges lines to it and
 * restarts it once it has expired, while the sweep removes expired windows that no new line has
 * touched. Both report through summarize() before they discard the counts.
 */
#include "core/logging/SourceLogLimiter.h"

#include "core/logging/LogText.h"

namespace plovaxen {

SourceLogLimiter::SourceLogLimiter(Clock& clock, SummaryWriter writeSummary, Limits limits)
    : clock_(clock), writeSummary_(std::move(writeSummary)), limits_(limits), sweep_(clock.createTimer()) {
    // The sweep writes the summaries of ended windows and forgets quiet sources; it runs only
    // while some source is remembered.
    sweep_->setCallback([this] { endWindows(); });
}

SourceLogLimiter::~SourceLogLimiter() = default;

bool SourceLogLimiter::admit(const QString& source) {
    const MonotonicTime now = clock_.now();
    auto found = sources_.find(source);
    if (found == sources_.end()) {
        // The shared entry comes on top of the limit, so with maxSources at 1024 the table can
        // reach 1025 entries.
        const QString& key = sources_.size() < limits_.maxSources ? source : otherSources();
        found = sources_.find(key);
        if (found == sources_.end()) found = sources_.insert(key, Source{now, 0, 0});
    }
    Source& entry = *found;
    // The sweep is not aligned with each window, so an expired entry can still be here; its count
    // must be reported before the reset.
    if (now - entry.windowStart >= limits_.window) {
        summarize(found.key(), entry.suppressed);
        entry = Source{now, 0, 0};
    }
    if (!sweep_->isActive()) sweep_->start(limits_.window, true);
    if (entry.written < limits_.linesPerWindow) {
        ++entry.written;
        return true;
    }
    ++entry.suppressed;
    return false;
}

void SourceLogLimiter::endWindows() {
    const MonotonicTime now = clock_.now();
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (now - it->windowStart < limits_.window) {
            ++it;
            continue;
        }
        summarize(it.key(), it->suppressed);
        // erase() returns the next entry, so this branch must not advance the iterator itself.
        it = sources_.erase(it);
    }
    if (sources_.isEmpty()) sweep_->stop();
}

void SourceLogLimiter::summarize(const QString& source, int suppressed) const {
    // Calling an empty std::function would throw, hence the second test.
    if (suppressed > 0 && writeSummary_)
        writeSummary_(QStringLiteral("… %1 more lines from %2 suppressed").arg(suppressed).arg(escapeForLog(source)));
}

}  // namespace plovaxen
