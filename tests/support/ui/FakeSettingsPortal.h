#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusVariant>
#include <QHash>
#include <QObject>

namespace plovaxen::testing {

// The desktop's settings portal (org.freedesktop.portal.Settings) as a test serves it on its
// private session bus: settings by namespace and key, Read and ReadOne, SettingChanged.
class FakeSettingsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    static inline const QString kAppearance = QStringLiteral("org.freedesktop.appearance");

    // Serves itself on `bus` under the portal's name and path; false when the bus refuses.
    bool serve(QDBusConnection bus) {
        return bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")) &&
               bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    }

    // Portals of the first version know only Read.
    void setReadOneKnown(bool known) { readOneKnown_ = known; }

    // Sets a value, telling the clients as the portal does when `announce`.
    void set(const QString& nameSpace, const QString& key, const QVariant& value, bool announce = false) {
        values_.insert(nameSpace + u'\n' + key, value);
        if (announce) Q_EMIT SettingChanged(nameSpace, key, QDBusVariant(value));
    }

    // The appearance's accent colour as the portal marshals it: (ddd).
    static QVariant accentColor(double red, double green, double blue) {
        QDBusArgument argument;
        argument.beginStructure();
        argument << red << green << blue;
        argument.endStructure();
        return QVariant::fromValue(argument);
    }

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key) {
        if (!readOneKnown_) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ReadOne"));
            return {};
        }
        return lookUp(nameSpace, key);
    }

    // The first version wraps the value in a second variant.
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        const QDBusVariant value = lookUp(nameSpace, key);
        return QDBusVariant(QVariant::fromValue(value));
    }

Q_SIGNALS:
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    QDBusVariant lookUp(const QString& nameSpace, const QString& key) {
        const auto found = values_.constFind(nameSpace + u'\n' + key);
        if (found == values_.cend()) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Requested setting not found"));
            return {};
        }
        return QDBusVariant(*found);
    }

    QHash<QString, QVariant> values_;
    bool readOneKnown_ = true;
};

}  // namespace plovaxen::testing
