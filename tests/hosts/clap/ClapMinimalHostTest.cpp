// The CLAP build in a minimal host that offers no extensions at all (as small hosts do): the
// plug-in must not call extensions the host does not have, and it reports its latency for each
// rate it is activated at.
#include "clap/entry.h"
#include "clap/ext/latency.h"
#include "clap/plugin-factory.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

const void* CLAP_ABI noExtension(const clap_host_t*, const char*)
{
    return nullptr;
}
void CLAP_ABI ignoreRequest(const clap_host_t*) { }

const clap_host_t kHost = {
    CLAP_VERSION,
    nullptr,
    "mirrafex-test-host",
    "",
    "",
    "1.0",
    noExtension,
    ignoreRequest,
    ignoreRequest,
    ignoreRequest,
};

TEST(ClapMinimalHost, ActivatesAtEachRateAndReportsTheLatency)
{
    void* library = dlopen(MIRRAFEX_CLAP_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(library, "clap_entry"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->init(MIRRAFEX_CLAP_MODULE));
    const auto* factory = static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->get_plugin_count(factory), 1u);
    const clap_plugin_descriptor_t* descriptor = factory->get_plugin_descriptor(factory, 0);
    EXPECT_STREQ(descriptor->id, "com.vordel92.mirrafex");
    EXPECT_STREQ(descriptor->vendor, "VORDEL92");

    const clap_plugin_t* plugin = factory->create_plugin(factory, &kHost, descriptor->id);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->init(plugin));
    const auto* latency = static_cast<const clap_plugin_latency_t*>(plugin->get_extension(plugin, CLAP_EXT_LATENCY));
    ASSERT_NE(latency, nullptr);
    const struct {
        double rate;
        uint32_t latency;
    } rates[] = {{48000.0, 5760}, {96000.0, 11520}, {44100.0, 5292}};
    for (const auto& r : rates) {
        // Each change of rate changes the latency, which the plug-in announces on deactivation.
        ASSERT_TRUE(plugin->activate(plugin, r.rate, 1, 512));
        EXPECT_EQ(latency->get(plugin), r.latency);
        plugin->deactivate(plugin);
    }
    plugin->destroy(plugin);
    entry->deinit();
    dlclose(library);
}

} // namespace
