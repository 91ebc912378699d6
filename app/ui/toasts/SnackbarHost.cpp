#include "ui/toasts/SnackbarHost.h"

#include "ui/InterfaceServices.h"
#include "ui/theme/icons/IconGlyphs.h"

namespace plovaxen {

SnackbarHost::SnackbarHost(SnackbarNotifier& notifier, Clock& clock, QObject* parent)
    : QObject(parent), notifier_(notifier), expiry_(clock.createTimer()) {
    // One timer with one callback for every toast: the expiry of one toast dismisses another
    // one's replacement only by id, and the callback never replaces itself while it runs.
    expiry_->setCallback([this] {
        if (entry_) notifier_.dismiss(entry_->id);
    });
    subscription_ = notifier_.listen([this](const auto&, const std::optional<SnackbarEntry>& next) { show(next); });
    // A toast raised before the window's host existed is shown, and ends, like any other.
    show(notifier_.state());
}

SnackbarHost::~SnackbarHost() = default;

SnackbarHost* SnackbarHost::create(QQmlEngine* engine, QJSEngine*) {
    return interfaceService(engine, &InterfaceServices::snackbars);
}

QString SnackbarHost::iconName() const {
    return entry_ && entry_->icon ? plovaxen::iconName(*entry_->icon) : QString();
}

void SnackbarHost::dismiss(int id) {
    notifier_.dismiss(id);
}

SnackbarPlacement SnackbarHost::placement(bool atTop, qreal windowWidth, qreal topPadding, qreal bottomPadding,
                                          qreal floatingClearance) {
    return snackbarPlacement(atTop ? SnackbarPosition::top : SnackbarPosition::bottom, windowWidth, topPadding,
                             bottomPadding, floatingClearance);
}

void SnackbarHost::setFloatingClearance(qreal clearance) {
    if (qFuzzyCompare(clearance + 1, floatingClearance_ + 1)) return;
    floatingClearance_ = clearance;
    Q_EMIT floatingClearanceChanged();
}

void SnackbarHost::show(const std::optional<SnackbarEntry>& entry) {
    expiry_->stop();
    entry_ = entry;
    if (entry_) expiry_->start(entry_->duration, false);
    Q_EMIT currentChanged();
}

}  // namespace plovaxen
