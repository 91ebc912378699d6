#pragma once

#include "core/state/Subscription.h"
#include "core/time/Clock.h"
#include "ui/toasts/SnackbarNotifier.h"
#include "ui/toasts/SnackbarPlacement.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace plovaxen {

// The window's side of the toasts (the singleton `Snackbars`; SnackbarOverlay shows it): the
// toast to show and the timer that ends it. Each new toast cancels the previous timer and gets
// its full duration; a toast that is already current when the host is made gets its timer too,
// so it never stays for good. Expiry, the close button and a swipe all dismiss by id.
class SnackbarHost : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Snackbars)
    QML_SINGLETON

    Q_PROPERTY(bool shown READ shown NOTIFY currentChanged)
    Q_PROPERTY(int entryId READ entryId NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(bool isError READ isError NOTIFY currentChanged)
    // The icon's name in the icon table (see Icon.qml); empty without an icon.
    Q_PROPERTY(QString iconName READ iconName NOTIFY currentChanged)
    Q_PROPERTY(bool atTop READ atTop NOTIFY currentChanged)
    // How far up from the window's bottom edge the floating button of the screen in front
    // reaches (0 while none shows): toasts at the bottom float above it. That screen sets it.
    Q_PROPERTY(qreal floatingClearance READ floatingClearance WRITE setFloatingClearance NOTIFY floatingClearanceChanged)

public:
    SnackbarHost(SnackbarNotifier& notifier, Clock& clock, QObject* parent = nullptr);
    ~SnackbarHost() override;

    static SnackbarHost* create(QQmlEngine* engine, QJSEngine*);

    bool shown() const { return entry_.has_value(); }
    int entryId() const { return entry_ ? entry_->id : -1; }
    QString text() const { return entry_ ? entry_->text : QString(); }
    bool isError() const { return entry_ && entry_->type == SnackbarType::error; }
    QString iconName() const;
    bool atTop() const { return entry_ && entry_->position == SnackbarPosition::top; }
    qreal floatingClearance() const { return floatingClearance_; }
    void setFloatingClearance(qreal clearance);

    Q_INVOKABLE void dismiss(int id);
    // Where a toast at the top (`atTop`, pass the property so the binding follows each toast)
    // or the bottom goes in a window this wide.
    Q_INVOKABLE static plovaxen::SnackbarPlacement placement(bool atTop, qreal windowWidth, qreal topPadding = 0,
                                                             qreal bottomPadding = 0, qreal floatingClearance = 0);

Q_SIGNALS:
    void currentChanged();
    void floatingClearanceChanged();

private:
    void show(const std::optional<SnackbarEntry>& entry);

    SnackbarNotifier& notifier_;
    std::optional<SnackbarEntry> entry_;
    std::unique_ptr<ClockTimer> expiry_;
    Subscription subscription_;
    qreal floatingClearance_ = 0;
};

}  // namespace plovaxen
