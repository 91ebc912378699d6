#pragma once

#include "core/logging/Log.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/dialogs/colors/HsvChannels.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace plovaxen {

class Navigator;
class SettingsNotifier;
class SnackbarNotifier;

// The accent colour dialog. A swatch, a typed code or the end of a drag stores the colour at once
// and the whole interface re-themes; while a slider is dragged only the dialog previews the
// colour, and it is stored once, on release or OK. "Cancel" (also Escape) puts back the colour
// stored when the dialog opened. A colour that cannot be stored shows an error toast and the
// dialog shows the stored colour again.
class ColorsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings page")

    Q_PROPERTY(QString paletteText READ paletteText NOTIFY textsChanged)
    Q_PROPERTY(QString customText READ customText NOTIFY textsChanged)
    Q_PROPERTY(QString dynamicText READ dynamicText NOTIFY textsChanged)
    Q_PROPERTY(QString codeLabel READ codeLabel NOTIFY textsChanged)
    Q_PROPERTY(QString copyText READ copyText NOTIFY textsChanged)
    Q_PROPERTY(QString hueText READ hueText NOTIFY textsChanged)
    Q_PROPERTY(QString saturationText READ saturationText NOTIFY textsChanged)
    Q_PROPERTY(QString brightnessText READ brightnessText NOTIFY textsChanged)

    // What the dialog shows: the colour being dragged, else the stored one, the desktop's or the
    // default.
    Q_PROPERTY(QColor shownColor READ shownColor NOTIFY colorChanged)
    Q_PROPERTY(QString shownCode READ shownCode NOTIFY colorChanged)
    // Hue (0..359), saturation and value (0..255) of the custom sliders: the dialog's own state,
    // which follows the shown colour but keeps a hue and saturation that a grey or black lacks.
    Q_PROPERTY(int hue READ hue NOTIFY colorChanged)
    Q_PROPERTY(int saturation READ saturation NOTIFY colorChanged)
    Q_PROPERTY(int value READ value NOTIFY colorChanged)
    // No colour stored: the desktop's accent colour is used.
    Q_PROPERTY(bool dynamic READ dynamic NOTIFY colorChanged)
    // {name, color, selected} per swatch of the palette.
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY colorChanged)
    // {label, color, selected} per shade of the swatch holding the shown colour (none when no
    // swatch holds it).
    Q_PROPERTY(QVariantList shades READ shades NOTIFY colorChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY codeErrorChanged)

public:
    ColorsViewModel(SettingsNotifier& settings, SnackbarNotifier& snackbars, std::optional<QColor> desktopAccent,
                    QObject* parent = nullptr);

    QString paletteText() const;
    QString customText() const;
    QString dynamicText() const;
    QString codeLabel() const;
    QString copyText() const;
    QString hueText() const;
    QString saturationText() const;
    QString brightnessText() const;

    QColor shownColor() const;
    QString shownCode() const;
    int hue() const { return channels_.hue; }
    int saturation() const { return channels_.saturation; }
    int value() const { return channels_.value; }
    bool dynamic() const;
    QVariantList swatches() const;
    QVariantList shades() const;
    QString codeError() const;

    // Stores the colour now (a swatch or a shade).
    Q_INVOKABLE void pick(const QColor& color);
    // A slider moves: the dialog shows the colour, nothing is stored yet.
    Q_INVOKABLE void preview(int hue, int saturation, int value);
    // The slider is let go: the previewed colour is stored.
    Q_INVOKABLE void commitPreview();
    // The code field's text as it is edited (typed or pasted): stored as soon as it is six
    // hexadecimal digits; nothing is said about it before it is entered.
    Q_INVOKABLE void editCode(const QString& text);
    // Enter in the code field: stored when it is six hexadecimal digits, else the field says so.
    Q_INVOKABLE void enterCode(const QString& text);
    // Copies the shown code ("#RRGGBB") with "Copied to clipboard".
    Q_INVOKABLE void copyCode();
    // Stores the default colour while none is stored, else removes the stored colour.
    Q_INVOKABLE void toggleDynamic();
    // OK: stores a colour still being previewed and keeps it.
    Q_INVOKABLE void accept();
    // Cancel or Escape: puts back the colour of the dialog's opening.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void textsChanged();
    void colorChanged();
    void codeErrorChanged();

private:
    void store(const std::optional<QColor>& color);
    // Tells the view to show what is stored once the write has ended (a failure is toasted).
    QCoro::Task<> showOnceStored(QCoro::Task<> storing);
    // The shown colour changed (stored, put back, or a preview ended): the sliders follow it.
    void followShownColor();
    void setCodeRejected(bool rejected);
    std::optional<QColor> stored() const;

    SettingsNotifier& settings_;
    SnackbarNotifier& snackbars_;
    std::optional<QColor> desktopAccent_;
    std::optional<QColor> colorAtOpen_;
    std::optional<QColor> previewed_;
    HsvChannels channels_;
    bool codeRejected_ = false;
    Logger log_{QStringLiteral("Settings")};
    NotifierBindings bindings_;
};

// Opens the dialog over the stored accent colour.
void editColors(Navigator& navigator, SettingsNotifier& settings, SnackbarNotifier& snackbars,
                std::optional<QColor> desktopAccent, QObject* owner);

}  // namespace plovaxen
