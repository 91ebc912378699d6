/*
 * Describes the machine and its displays as text for the information page. Each record is a list
 * of name and value pairs handed to braceText(). An unknown memory size, user or display name is
 * written as 0 or "null" rather than left out, so a record keeps the same fields everywhere.
 */
#include "ui/screens/networklog/SystemDescription.h"

#include "core/platform/SystemName.h"
#include "ui/screens/networklog/DiagnosticsText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <QThread>

#include <unistd.h>

namespace plovaxen {
namespace {

QString number(qreal value) { return QString::number(value, 'f', 1); }

QString sizeText(const QSizeF& size) {
    return braceText({{QStringLiteral("width"), number(size.width())}, {QStringLiteral("height"), number(size.height())}});
}

// sysconf() gives -1 for a value it cannot tell, which ends as 0 here. Widening before the
// multiplication keeps the byte count from overflowing a 32-bit long: 4194304 pages of 4096 bytes
// are 17179869184 bytes, so 16384 is returned.
qint64 memoryInMegabytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize / (1024 * 1024) : 0;
}

QString userName() {
    const QString name = qEnvironmentVariable("USER");
    return name.isEmpty() ? QStringLiteral("null") : name;
}

}  // namespace

QString operatingSystemText(const QString& systemName, const QString& localeName) {
    return QStringLiteral("Linux\n") + systemName + u'\n' + localeName;
}

QString systemInfoText() {
    return braceText({
        {QStringLiteral("computerName"), QSysInfo::machineHostName()},
        {QStringLiteral("numberOfCores"), QString::number(QThread::idealThreadCount())},
        {QStringLiteral("systemMemoryInMegabytes"), QString::number(memoryInMegabytes())},
        {QStringLiteral("userName"), userName()},
        {QStringLiteral("kernelVersion"), QSysInfo::kernelVersion()},
        {QStringLiteral("productName"), runningSystemName()},
        {QStringLiteral("architecture"), QSysInfo::currentCpuArchitecture()},
    });
}

QString displayText(int id, const QScreen& screen) {
    const QRect available = screen.availableGeometry();
    const QRect geometry = screen.geometry();
    const qreal scale = screen.devicePixelRatio();
    return braceText({
        {QStringLiteral("id"), QString::number(id)},
        {QStringLiteral("name"), screen.name().isEmpty() ? QStringLiteral("null") : screen.name()},
        {QStringLiteral("size"), sizeText(QSizeF(geometry.size()) * scale)},
        {QStringLiteral("visiblePosition"),
         braceText({{QStringLiteral("dx"), number(available.x() * scale)}, {QStringLiteral("dy"), number(available.y() * scale)}})},
        {QStringLiteral("visibleSize"), sizeText(QSizeF(available.size()) * scale)},
        {QStringLiteral("scaleFactor"), number(scale)},
    });
}

QString displaysText() {
    QStringList lines;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The id is the position in Qt's screen list, counted from 0, so it can change when displays
    // come or go.
    for (qsizetype i = 0; i < screens.size(); ++i) lines << displayText(int(i), *screens.at(i));
    return lines.isEmpty() ? QStringLiteral("-") : lines.join(u'\n');
}

}  // namespace plovaxen
