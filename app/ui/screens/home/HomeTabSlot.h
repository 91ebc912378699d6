#pragma once

#include "ui/bridge/NotifierBindings.h"
#include "ui/screens/home/HomeTab.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace plovaxen {

class Navigator;

// What one tab puts into the home page: its page (a view of Plovaxen.Screens and its view-model,
// made with its stand-alone flag off), its floating button, and the page pushed on its own from
// the narrow navigation (settings and about). The tab's file in tabs/ makes it (see HomeTabs.h).
class HomeTabSlot : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the tab's file in screens/home/tabs")

    Q_PROPERTY(QUrl view READ view CONSTANT)
    Q_PROPERTY(QObject* model READ model CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QString selectedIcon READ selectedIcon CONSTANT)
    Q_PROPERTY(bool hasFloatingAction READ hasFloatingAction NOTIFY floatingActionChanged)
    Q_PROPERTY(QString floatingIcon READ floatingIcon CONSTANT)
    Q_PROPERTY(QString floatingLabel READ floatingLabel NOTIFY textsChanged)

public:
    struct FloatingAction {
        QString icon;                       // an icon name of IconId
        std::function<QString()> label;     // read in the current language
        std::function<QCoro::Task<>()> run; // failures are logged and toasted by the home page
    };

    struct Parts {
        HomeTab tab;
        QUrl view;
        QObject* model = nullptr;  // taken over by the slot unless it has a parent
        std::optional<FloatingAction> floatingAction;
        // Pushes the tab's page as a page of its own (with its stand-alone flag on); empty: the
        // tab has none and always shows in place.
        std::function<void(Navigator& navigator)> pushStandalone;
    };

    explicit HomeTabSlot(Parts parts, QObject* parent = nullptr);

    HomeTab tab() const { return parts_.tab; }
    QUrl view() const { return parts_.view; }
    QObject* model() const { return parts_.model; }
    QString title() const;
    QString icon() const { return homeTabIcon(parts_.tab, false); }
    QString selectedIcon() const { return homeTabIcon(parts_.tab, true); }

    bool hasFloatingAction() const { return parts_.floatingAction.has_value() && floatingShown_; }
    QString floatingIcon() const;
    QString floatingLabel() const;
    // Hides the floating button while the page asks for it (the history page in selection mode).
    void setFloatingActionShown(bool shown);
    // Runs the floating button's action; nothing when the tab has none.
    QCoro::Task<> runFloatingAction() const;

    bool canPushStandalone() const { return bool(parts_.pushStandalone); }
    void pushStandalone(Navigator& navigator) const;

Q_SIGNALS:
    void textsChanged();
    void floatingActionChanged();

private:
    Parts parts_;
    bool floatingShown_ = true;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
