#pragma once

#include "core/persistence/PersistenceLoader.h"
#include "core/state/AppContainer.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <memory>

namespace plovaxen {

struct StartUpOptions {
    PersistenceLoadOptions persistence;
};

// Sets up logging, opens and migrates the store (making this instance's identity on the first
// start), applies the stored language, loads the texts and builds the wired state container
// with its four injected entries. Returns none when this process has nothing to do
// because another running instance was asked to show itself.
QCoro::Task<std::unique_ptr<AppContainer>> runStartUp(QStringList arguments, StartUpOptions options);

}  // namespace plovaxen
