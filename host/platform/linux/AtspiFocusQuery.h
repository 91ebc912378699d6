#pragma once

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace plovaxen {

// Asks the accessibility bus (AT-SPI) whether the keyboard focus of a program is in editable
// text: a search box, an address bar, any text field. The bus's address comes from the session
// bus (org.a11y.Bus); the program is the registry's application whose connection belongs to its
// process; the focus is the object of its active window's tree that has the FOCUSED state.
//
// Programs publish their tree there when they support assistive technologies (GTK programs do;
// Qt programs and browsers while those are switched on). A program that does not, a desktop
// without the bus, a bus or program that does not answer within kTimeLimit, or anything else
// that goes wrong gives false, so a key press never waits long for the answer.
class AtspiFocusQuery final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kTimeLimit{300};
    // The most objects of a program's tree that are looked at; a focus beyond is not found.
    static constexpr int kObjectLimit = 4000;

    explicit AtspiFocusQuery(QDBusConnection sessionBus, QObject* parent = nullptr);
    ~AtspiFocusQuery() override;

    QCoro::Task<bool> focusIsInEditableText(quint32 processId);

private:
    struct ObjectRef {
        QString service;
        QString path;
    };

    QCoro::Task<std::optional<QDBusConnection>> accessibilityBus(QDeadlineTimer deadline);
    QCoro::Task<std::optional<ObjectRef>> applicationOf(QDBusConnection bus, quint32 processId, QDeadlineTimer deadline);
    QCoro::Task<bool> focusedObjectIsEditable(QDBusConnection bus, ObjectRef application, QDeadlineTimer deadline);
    static QList<ObjectRef> refsIn(const QDBusMessage& reply);

    QDBusConnection sessionBus_;
    QString address_;         // of the connection below
    QString connectionName_;  // empty while not connected
    int connections_ = 0;
    bool probing_ = false;
    QHash<QString, quint32> processIds_;  // of the connections on the accessibility bus
};

}  // namespace plovaxen
