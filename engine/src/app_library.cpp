/*
 * Opens the application library with dlopen, insists on both entry symbols and takes the
 * background-colour symbol only if present. The object keeps just the three function pointers,
 * never the library handle.
 */
#include "app_library.h"

#include <dlfcn.h>

namespace veltrakin::engine {

std::unique_ptr<AppLibrary> AppLibrary::load(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    auto registerPlugins =
        reinterpret_cast<VeAppEntry>(dlsym(handle, VE_APP_REGISTER_PLUGINS_SYMBOL));
    auto main = reinterpret_cast<VeAppEntry>(dlsym(handle, VE_APP_MAIN_SYMBOL));
    // Without either entry the handle is closed again, so a half-usable library is not left
    // mapped.
    if (registerPlugins == nullptr || main == nullptr) {
        dlclose(handle);
        return nullptr;
    }
    auto backgroundColor =
        reinterpret_cast<VeAppColorEntry>(dlsym(handle, VE_APP_BACKGROUND_COLOR_SYMBOL));
    return std::unique_ptr<AppLibrary>(new AppLibrary(registerPlugins, main, backgroundColor));
}

std::optional<uint32_t> AppLibrary::backgroundColor() const {
    if (backgroundColor_ == nullptr) {
        return std::nullopt;
    }
    return backgroundColor_();
}

}  // namespace veltrakin::engine
