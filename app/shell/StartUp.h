#pragma once

#include "core/persistence/PersistenceLoader.h"
#include "core/state/AppContainer.h"
#include "shell/InstanceLock.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <memory>

namespace plovaxen {

struct StartUpOptions {
    PersistenceLoadOptions persistence;
    QString lockDirectory = InstanceLock::defaultDirectory();
};

// Sets up logging, takes the per-user instance lock, opens and migrates the store (making this
// instance's identity on the first start), applies the stored language, loads the texts and
// builds the wired state container with its four injected entries (and the lock). Returns none
// when this process has nothing to do: another instance of this user runs, and was asked to
// show its window. Throws, with a message for the user, when the settings cannot be opened.
QCoro::Task<std::unique_ptr<AppContainer>> runStartUp(QStringList arguments, StartUpOptions options);

}  // namespace plovaxen
