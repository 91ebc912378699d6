#include "WindowModule.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <dlfcn.h>

namespace plovaxen {

int runWithWindow(int argc, char** argv, const QStringList& arguments) {
    // Beside this library, which is where it is built and where it is installed (the program
    // itself may sit in another folder).
    Dl_info self{};
    if (::dladdr(reinterpret_cast<const void*>(&runWithWindow), &self) == 0 || !self.dli_fname) {
        std::fputs("plovaxen: cannot find the folder of the window module\n", stderr);
        return 1;
    }
    const QString folder = QFileInfo(QFile::decodeName(self.dli_fname)).canonicalPath();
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
