#pragma once

#include <QString>

class QScreen;

namespace plovaxen {

// "Linux", the running system's name and the process locale's name, one per line.
QString operatingSystemText(const QString& systemName, const QString& localeName);

// This computer in brace notation: its host name, processor cores, memory, user, kernel,
// system name and architecture. Never the machine id, which identifies the installation.
QString systemInfoText();

// A display in brace notation: {id, name, size, visiblePosition, visibleSize, scaleFactor}.
QString displayText(int id, const QScreen& screen);
// Every display, one line each; "-" without any.
QString displaysText();

}  // namespace plovaxen
