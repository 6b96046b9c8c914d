// A VST3 module loaded the way a host loads it: the shared library is opened, its entry function
// called, and the factory fetched through GetPluginFactory. Unloading calls the exit function.
#pragma once

#include "travesty/factory.h"

#include <string>

namespace mirrafex::vst3test {

class Vst3Module {
public:
    explicit Vst3Module(const std::string& path);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    bool loaded() const { return factory_ != nullptr; }
    const std::string& error() const { return error_; }
    // Whether the library exports a symbol of this name.
    bool exports(const char* name) const;
    v3_plugin_factory** factory() const { return factory_; }

private:
    void* findSymbol(const char* name) const;

    void* handle_ = nullptr;
    bool entered_ = false;
    v3_plugin_factory** factory_ = nullptr;
    std::string error_;
};

} // namespace mirrafex::vst3test
