#pragma once

#include "core/records/MediaAction.h"
#include "core/records/PairedDevice.h"
#include "ui/bridge/NotifierBindings.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace plovaxen {

// Edits one paired-device entry in memory: the name shown for it here, the five rights it has
// here and whether the media tab hides it. Nothing is stored: save() gives the edited copy.
class EditDeviceViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by editPairedDevice")

    Q_PROPERTY(QString shownName READ shownName NOTIFY nameChanged)
    Q_PROPERTY(bool editingName READ editingName NOTIFY nameChanged)
    Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY nameTextChanged)
    // Each: label, icon, checked.
    Q_PROPERTY(QVariantList permissions READ permissions NOTIFY permissionsChanged)
    Q_PROPERTY(bool hideDevice READ hideDevice WRITE setHideDevice NOTIFY hideDeviceChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY textsChanged)
    Q_PROPERTY(QString editNameTooltip READ editNameTooltip NOTIFY textsChanged)
    Q_PROPERTY(QString doneTooltip READ doneTooltip NOTIFY textsChanged)
    Q_PROPERTY(QString hideLabel READ hideLabel NOTIFY textsChanged)

public:
    explicit EditDeviceViewModel(PairedDevice entry, QObject* parent = nullptr);

    QString shownName() const { return shownName_; }
    bool editingName() const { return editingName_; }
    QString nameText() const { return nameText_; }
    void setNameText(const QString& text);
    QVariantList permissions() const;
    bool hideDevice() const { return hideDevice_; }
    void setHideDevice(bool hide);
    QString heading() const;
    QString editNameTooltip() const;
    QString doneTooltip() const;
    QString hideLabel() const;

    Q_INVOKABLE void startEditingName();
    // Takes the typed name; blanks alone fall back to the name the device announces.
    Q_INVOKABLE void commitName();
    Q_INVOKABLE void setPermission(int index, bool allowed);

    // The given entry with the name, rights and hidden flag of the dialog; a name still being
    // typed is committed first. The view closes the dialog with true on OK, and the opener
    // takes this.
    PairedDevice save();

Q_SIGNALS:
    void nameChanged();
    void nameTextChanged();
    void permissionsChanged();
    void hideDeviceChanged();
    void textsChanged();

private:
    PairedDevice entry_;
    std::array<bool, 5> allowed_;
    bool hideDevice_;
    QString shownName_;
    bool hasCustomName_;
    QString nameText_;
    bool editingName_ = false;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
