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

PairingRequestViewModel::PairingRequestViewModel(PairingRequest request, PairedDevicesNotifier& paired,
                                                 SnackbarNotifier* toasts, QObject* parent)
    : QObject(parent),
      pending_(std::move(request.entry)),
      answers_(std::move(request.answers)),
      paired_(paired),
      toasts_(toasts),
      intents_(QStringLiteral("Pairing"), toasts) {
    bindings_.onLanguageChange(this, &PairingRequestViewModel::textsChanged);
    // A request that ends elsewhere (its time is up, the server stopped) takes the page along.
    if (answers_)
        connect(answers_.get(), &PairingAnswerChannel::closed, this, [this] {
            answered_ = true;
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
    if (answered_) return;
    intents_.run(QStringLiteral("Approving the pairing request of ") + pending_.alias, [this]() -> QCoro::Task<> {
        QPointer self(this);
        // Stored before the answer, so the reply can already report the stored entry; a failed
        // store throws here and leaves the request waiting for another answer.
        auto storing = paired_.upsert(pending_);
        co_await std::move(storing);
        // An answer given while the store wrote (the page closed, the request ended) stands.
        if (!self || answered_) co_return;
        answer(true);
        Q_EMIT closeRequested();
        if (toasts_) toasts_->showSnackbar(currentTranslations().pairingStatus().pairedWith(displayName(pending_)));
    });
}

void PairingRequestViewModel::decline() {
    if (answered_) return;
    answer(false);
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

void PairingRequestViewModel::pageClosed() {
    if (!answered_) answer(false);
}

void PairingRequestViewModel::answer(bool approved) {
    answered_ = true;
    if (answers_) answers_->answer(PairingAnswer{approved, approved ? std::optional(pending_) : std::nullopt});
}

}  // namespace plovaxen
