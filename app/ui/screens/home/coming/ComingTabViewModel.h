#pragma once

#include "ui/bridge/NotifierBindings.h"
#include "ui/screens/home/HomeTab.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// The page of a tab whose screen has not arrived yet: the tab's icon and title.
class ComingTabViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the tab's file in screens/home/tabs")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString icon READ icon CONSTANT)

public:
    explicit ComingTabViewModel(HomeTab tab, QObject* parent = nullptr);

    QString title() const { return homeTabTitle(tab_); }
    QString icon() const { return homeTabIcon(tab_, true); }

Q_SIGNALS:
    void textsChanged();

private:
    HomeTab tab_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
