#pragma once

#include "core/settings/ThemeMode.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/bridge/RecordListModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace plovaxen {

class TranslationTable;

// The theme modes in the order of the theme row's buttons, from the start side.
inline constexpr std::array<ThemeMode, 3> themeModeButtonOrder{ThemeMode::light, ThemeMode::system, ThemeMode::dark};

// Where a tap on the theme row leads: light, then system, then dark, then light again.
ThemeMode nextThemeMode(ThemeMode mode);

// "System", "Light" or "Dark" in the current language.
QString themeModeLabel(ThemeMode mode, const TranslationTable& texts);

// One button of the theme row.
struct ThemeModeButton {
    QString mode;  // as the settings store it
    QString label;
    QString iconName;
    bool selected = false;

    bool operator==(const ThemeModeButton&) const = default;
};

// What ThemeModeTile.qml shows and offers for the current theme mode, named as the settings
// store it ("system", "light", "dark"). Texts follow the language.
class ThemeModeChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The current mode's name, the row's subtitle.
    Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY changed)
    // The mode a tap on the row chooses.
    Q_PROPERTY(QString nextMode READ nextMode NOTIFY changed)
    // One row per button, in button order; roles mode, label, iconName and selected. A new mode
    // changes the rows in place, so the button that has the keyboard's focus keeps it.
    Q_PROPERTY(QAbstractItemModel* buttons READ buttons CONSTANT)

public:
    explicit ThemeModeChoice(QObject* parent = nullptr);

    QString mode() const { return themeModeName(mode_); }
    // A name that is no theme mode is logged as a warning and leaves the mode as it is.
    void setMode(const QString& mode);

    QString title() const;
    QString modeLabel() const;
    QString nextMode() const { return themeModeName(nextThemeMode(mode_)); }
    QAbstractItemModel* buttons() { return &buttons_; }

Q_SIGNALS:
    void changed();

private:
    void refresh();

    ThemeMode mode_ = ThemeMode::system;
    RecordListModel<ThemeModeButton> buttons_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
