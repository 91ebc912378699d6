#pragma once

#include "net/server/PairingApprover.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace plovaxen {

class SnackbarNotifier;

// The page that asks whether a peer may pair with this machine: who asks (name, address, a
// short form of its certificate fingerprint), what it will be allowed to do here, Approve and
// Decline. The request gets exactly one answer: Approve answers yes (the server stores the entry as
// it takes it), every other way out answers no. A request that ends elsewhere closes the page; when
// the requester has left, a toast says so.
class PairingRequestViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the pairing prompt")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY entryChanged)
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString fingerprintText READ fingerprintText NOTIFY textsChanged)
    Q_PROPERTY(QString deviceIcon READ deviceIcon CONSTANT)
    Q_PROPERTY(QString permissionsLabel READ permissionsLabel NOTIFY textsChanged)
    Q_PROPERTY(QString approveLabel READ approveLabel NOTIFY textsChanged)
    Q_PROPERTY(QString declineLabel READ declineLabel NOTIFY textsChanged)
    Q_PROPERTY(QString backLabel READ backLabel NOTIFY textsChanged)
    // Green and red carry the meaning of the two answers, whatever the theme.
    Q_PROPERTY(QColor approveColor READ approveColor CONSTANT)
    Q_PROPERTY(QColor declineColor READ declineColor CONSTANT)
    Q_PROPERTY(QColor answerTextColor READ answerTextColor CONSTANT)

public:
    // The height the page needs, the top bar's 56 aside, for its roomy layout.
    static constexpr qreal kCompactBelow = 550;
    static constexpr qreal kTopBarHeight = 56;

    PairingRequestViewModel(PairingRequest request, SnackbarNotifier* toasts, QObject* parent = nullptr);

    QString title() const;
    QString deviceName() const;
    QString address() const { return pending_.ip; }
    QString fingerprintText() const;
    QString deviceIcon() const;
    QString permissionsLabel() const;
    QString approveLabel() const;
    QString declineLabel() const;
    QString backLabel() const;
    static QColor approveColor() { return QColor(0xFF4CAF50); }
    static QColor declineColor() { return QColor(0xFFF44336); }
    static QColor answerTextColor() { return QColor(Qt::white); }

    const PairedDevice& pendingEntry() const { return pending_; }
    bool answered() const { return answered_; }

    // Whether a page of this height lays itself out compactly.
    Q_INVOKABLE bool compactAt(qreal height) const { return height - kTopBarHeight < kCompactBelow; }

    // Answers yes (which stores the entry), closes the page and says so. When storing fails the
    // request stays unanswered and the page stays open.
    Q_INVOKABLE void approve();
    Q_INVOKABLE void decline();
    Q_INVOKABLE void editPermissions();

    // The page has gone, whichever way: a request still unanswered is declined.
    void pageClosed();

    // What opens the permissions editor over the page; none leaves the entry as it is.
    using PermissionsEditor = std::function<QCoro::Task<std::optional<PairedDevice>>(PairedDevice)>;
    void setPermissionsEditor(PermissionsEditor editor) { editor_ = std::move(editor); }

Q_SIGNALS:
    void textsChanged();
    void entryChanged();
    // The page should close (the request was answered or ended elsewhere).
    void closeRequested();

private:
    PairedDevice pending_;
    std::shared_ptr<PairingAnswerChannel> answers_;
    SnackbarNotifier* toasts_;
    PermissionsEditor editor_;
    bool answered_ = false;
    // An approval waits for its store; meanwhile no other answer is given.
    bool approving_ = false;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

// "3f2a 9c41 77be 0d12 …": the first 16 hex digits of a fingerprint, in lower case and groups of
// four, enough to tell two certificates apart by eye.
QString shortFingerprint(const QString& fingerprint);

}  // namespace plovaxen
