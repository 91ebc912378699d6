/*
 * Turns a typed address into a probe and then a pairing request. add() parses the text with the
 * port currently in the settings, marks the model busy and runs a coroutine, which either shows a
 * failure or has the dialog close and goes on to pair. Busy and failed change together in
 * setState(), so the view hears of both through one signal.
 */
#include "ui/dialogs/addDevice/AddDeviceViewModel.h"

#include "core/settings/SettingsNotifier.h"
#include "i18n/Translations.h"
#include "ui/dialogs/addDevice/TypedAddress.h"

#include <QPointer>

namespace plovaxen {

AddDeviceViewModel::AddDeviceViewModel(DeviceScreenServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), intents_(QStringLiteral("AddDevice"), services_.toasts) {
    bindings_.onChange(services_.settings, &SettingsState::port, this, &AddDeviceViewModel::portNoteChanged);
    bindings_.onLanguageChange(this, &AddDeviceViewModel::textsChanged);
    // The note is translated text around a settings value, so either change must refresh it.
    bindings_.onLanguageChange(this, &AddDeviceViewModel::portNoteChanged);
}

QString AddDeviceViewModel::title() const { return currentTranslations().devices().add().title(); }

QString AddDeviceViewModel::portNote() const {
    return currentTranslations().devices().add().portOptional(services_.settings.state().port);
}

QString AddDeviceViewModel::hint() const { return currentTranslations().devices().add().addressHint(); }
QString AddDeviceViewModel::addLabel() const { return currentTranslations().common().add(); }
QString AddDeviceViewModel::failedText() const { return currentTranslations().devices().add().failedToConnect(); }

void AddDeviceViewModel::setAddressText(const QString& text) {
    if (text == addressText_) return;
    addressText_ = text;
    Q_EMIT addressTextChanged();
}

void AddDeviceViewModel::add() {
    if (busy_) return;
    const TypedAddressParse parsed = parseTypedAddress(addressText_, services_.settings.state().port);
    if (parsed.empty) return;
    if (!parsed.address) {
        setState(false, true);
        return;
    }
    // A failure from an earlier attempt stays shown while the new probe runs.
    setState(true, failed_);
    intents_.run(QStringLiteral("Adding the device at ") + parsed.address->ip,
                 [this, address = *parsed.address, services = services_]() -> QCoro::Task<> {
                     // Must be made before the first co_await: the model can be destroyed while
                     // the probe runs, and its members may be touched afterwards only through this
                     // check.
                     QPointer self(this);
                     auto probing = services.probeTypedAddress(address.ip, address.port);
                     const std::optional<Device> device = co_await std::move(probing);
                     if (!device) {
                         if (self) setState(false, true);
                         co_return;
                     }
                     // Busy stays set here, so another add() before the dialog closes starts no
                     // second request.
                     if (self) Q_EMIT closeRequested();
                     // The pairing goes on after the dialog has gone: it reports its own outcome.
                     auto pairing = services.requestPairing(*device, true);
                     co_await std::move(pairing);
                 });
}

void AddDeviceViewModel::setState(bool busy, bool failed) {
    if (busy == busy_ && failed == failed_) return;
    busy_ = busy;
    failed_ = failed;
    Q_EMIT stateChanged();
}

}  // namespace plovaxen
