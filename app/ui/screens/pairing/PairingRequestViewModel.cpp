#include "ui/screens/pairing/PairingRequestViewModel.h"

#include "i18n/Translations.h"
#include "ui/theme/icons/DeviceTypeIcons.h"
#include "ui/theme/icons/IconGlyphs.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QPointer>

namespace plovaxen {

QString shortFingerprint(const QString& fingerprint) {
    static constexpr int kDigits = 16;
    const QString digits = fingerprint.toLower().remove(QLatin1Char(':'));
    QStringList groups;
    for (int i = 0; i < kDigits && i < digits.size(); i += 4) groups.append(digits.mid(i, 4));
    QString text = groups.join(QLatin1Char(' '));
    if (digits.size() > kDigits) text += QStringLiteral(" …");
    return text;
}

PairingRequestViewModel::PairingRequestViewModel(PairingRequest request, SnackbarNotifier* toasts, QObject* parent)
    : QObject(parent),
      pending_(std::move(request.entry)),
      answers_(std::move(request.answers)),
      toasts_(toasts),
      intents_(QStringLiteral("Pairing"), toasts) {
    bindings_.onLanguageChange(this, &PairingRequestViewModel::textsChanged);
    // A request that ends elsewhere (the requester left, the server stopped) takes the page along.
    if (answers_)
        connect(answers_.get(), &PairingAnswerChannel::closed, this, [this] {
            answered_ = true;
            if (answers_->isWithdrawn() && toasts_)
                toasts_->showSnackbar(currentTranslations().pairingStatus().withdrawn(displayName(pending_)));
            Q_EMIT closeRequested();
        });
}

QString PairingRequestViewModel::title() const { return currentTranslations().pairing().title(); }

QString PairingRequestViewModel::deviceName() const { return displayName(pending_); }

QString PairingRequestViewModel::fingerprintText() const {
    // Isolated left to right, so the groups keep their order in a right-to-left sentence.
    return currentTranslations().deviceScreens().requesterFingerprint(QChar(0x2066) + shortFingerprint(pending_.fingerprint) +
                                                                      QChar(0x2069));
}

QString PairingRequestViewModel::deviceIcon() const { return iconName(deviceTypeIcon(pending_.deviceType)); }

QString PairingRequestViewModel::permissionsLabel() const { return currentTranslations().pairing().advanced(); }
QString PairingRequestViewModel::approveLabel() const { return currentTranslations().pairing().approve(); }
QString PairingRequestViewModel::declineLabel() const { return currentTranslations().pairing().decline(); }
QString PairingRequestViewModel::backLabel() const { return currentTranslations().navigation().back(); }

void PairingRequestViewModel::approve() {
    if (answered_ || approving_) return;
    approving_ = true;
    intents_.run(QStringLiteral("Approving the pairing request of ") + pending_.alias, [this]() -> QCoro::Task<> {
        QPointer self(this);
        // The server stores the entry before the request takes the answer, so the reply can
        // already report it; the page waits for the store without holding up the interface. A
        // failed store throws here and leaves the request waiting for another answer.
        const std::shared_ptr<PairingAnswerChannel> answers = answers_;  // alive until answered
        bool taken = false;
        try {
            if (answers) {
                auto answering = answers->answer(PairingAnswer{true, pending_});
                taken = co_await std::move(answering);
            }
        } catch (...) {
            if (self) approving_ = false;
            throw;
        }
        if (!self) co_return;
        approving_ = false;
        if (taken && toasts_)
            toasts_->showSnackbar(currentTranslations().pairingStatus().pairedWith(displayName(pending_)));
        if (answered_) co_return;
        answered_ = true;
        Q_EMIT closeRequested();
    });
}

void PairingRequestViewModel::decline() {
    // An approval being stored decides the request.
    if (answered_ || approving_) return;
    if (answers_) answers_->decline();
    answered_ = true;
    Q_EMIT closeRequested();
}

void PairingRequestViewModel::editPermissions() {
    if (!editor_ || answered_) return;
    intents_.run(QStringLiteral("Editing the permissions of a pairing request"), [this]() -> QCoro::Task<> {
        QPointer self(this);
        auto editing = editor_(pending_);
        const std::optional<PairedDevice> edited = co_await std::move(editing);
        if (!self || !edited || answered_) co_return;
        pending_ = *edited;
        Q_EMIT entryChanged();
    });
}

void PairingRequestViewModel::pageClosed() { decline(); }

}  // namespace plovaxen
