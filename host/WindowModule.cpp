#include "WindowModule.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <dlfcn.h>

namespace plovaxen {

int runWithWindow(int argc, char** argv, const QStringList& arguments) {
    // Beside the program, wherever it was started from.
    const QString folder = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/" PLOVAXEN_WINDOW_MODULE));
    void* module = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = module ? reinterpret_cast<WindowModuleEntry>(::dlsym(module, kWindowModuleEntry)) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "plovaxen: cannot load the window module %s: %s\n", path.constData(), ::dlerror());
        return 1;
    }
    // Never unloaded: the interface's objects live until the process ends.
    return entry(argc, argv, &arguments);
}

}  // namespace plovaxen
