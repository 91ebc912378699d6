#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

class Navigator;

// One open page, dialog or sheet. Its view gets it as the property `route` and ends it with
// route.close(result) or route.dismiss(); it closes only itself, whatever lies above it.
class Route : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Routes are opened by the Navigator")

    Q_PROPERTY(int routeId READ routeId CONSTANT)
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QUrl view READ view CONSTANT)
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT)
    // Closed and playing its way out; it leaves the navigator's list after exitDuration.
    Q_PROPERTY(bool closing READ closing NOTIFY closingChanged)

public:
    // A page fills the window and slides in from the reading end; a dialog floats centred over a
    // scrim; a sheet rises from the bottom edge.
    enum class Kind { Page, Dialog, Sheet };
    Q_ENUM(Kind)

    Route(Navigator& navigator, int routeId, Kind kind, QUrl view, QVariantMap properties);

    int routeId() const { return routeId_; }
    Kind kind() const { return kind_; }
    QUrl view() const { return view_; }
    QVariantMap properties() const { return properties_; }
    bool closing() const { return closing_; }

    Q_INVOKABLE void close(const QVariant& result);
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void closingChanged();

private:
    friend class Navigator;
    void markClosing();

    QPointer<Navigator> navigator_;
    int routeId_;
    Kind kind_;
    QUrl view_;
    QVariantMap properties_;
    bool closing_ = false;
};

}  // namespace plovaxen
