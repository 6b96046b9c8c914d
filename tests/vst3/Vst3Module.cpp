/*
 * Loads a plug-in library with the platform loader, calls its entry function and fetches the
 * factory. It records the first failure in error_ and stops at that step. The destructor undoes,
 * in reverse order, only the steps that succeeded: it releases the factory, calls the exit
 * function only if entry returned true, and closes the library. findSymbol serves both the
 * constructor and exports(), and it returns null when the library failed to open.
 */
#include "tests/vst3/Vst3Module.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace mirrafex::vst3test {

namespace {

#ifdef _WIN32
// Windows modules are entered through InitDll / ExitDll (no arguments).
using EntryFunction = bool (*)();
constexpr const char* kEntryName = "InitDll";
constexpr const char* kExitName = "ExitDll";
#else
// Linux modules are entered through ModuleEntry(library handle) / ModuleExit().
using EntryFunction = bool (*)(void*);
constexpr const char* kEntryName = "ModuleEntry";
constexpr const char* kExitName = "ModuleExit";
#endif
using ExitFunction = bool (*)();
using FactoryFunction = v3_plugin_factory** (*)();

} // namespace

Vst3Module::Vst3Module(const std::string& path)
{
#ifdef _WIN32
    handle_ = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
    if (handle_ == nullptr) {
        error_ = "LoadLibrary failed for " + path + " (error " + std::to_string(GetLastError()) + ")";
        return;
    }
#else
    // RTLD_NOW resolves every symbol at load time, so unresolved references fail here rather than
    // during a test; RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        error_ = std::string("dlopen failed: ") + dlerror();
        return;
    }
#endif
    auto entry = reinterpret_cast<EntryFunction>(findSymbol(kEntryName));
    auto getFactory = reinterpret_cast<FactoryFunction>(findSymbol("GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr) {
        error_ = std::string("missing ") + kEntryName + " or GetPluginFactory";
        return;
    }
#ifdef _WIN32
    entered_ = entry();
#else
    entered_ = entry(handle_);
#endif
    if (!entered_) {
        error_ = std::string(kEntryName) + " returned false";
        return;
    }
    factory_ = getFactory();
    if (factory_ == nullptr)
        error_ = "GetPluginFactory returned null";
}

Vst3Module::~Vst3Module()
{
    // The factory is released while the library's code is still loaded, because the release runs
    // inside that code.
    if (factory_ != nullptr)
        v3_cpp_obj_unref(factory_);
    if (entered_) {
        if (auto exitModule = reinterpret_cast<ExitFunction>(findSymbol(kExitName)))
            exitModule();
    }
    if (handle_ != nullptr) {
#ifdef _WIN32
        FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
        dlclose(handle_);
#endif
    }
}

bool Vst3Module::exports(const char* name) const
{
    return findSymbol(name) != nullptr;
}

void* Vst3Module::findSymbol(const char* name) const
{
    if (handle_ == nullptr)
        return nullptr;
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
#else
    return dlsym(handle_, name);
#endif
}

} // namespace mirrafex::vst3test
