// A minimal CLAP host with an editor: loads the CLAP build, plays a test signal through it in
// real time, opens its editor embedded in a plain X11 window with the host timer the framework
// asks for, closes it and opens a new one at REOPEN seconds, and at the end writes a picture of
// the editor (binary PPM). Shows that the editor finds its plug-in instance in this format: the
// meters appear and move, and what the first editor did can be undone in the second.
//
//   mirrafex-clap-editor-host PLUGIN.clap SECONDS REOPEN SHOT.ppm
//
// Prints "editor WxH" once the editor shows, then "reopened".
// The signal: a 220 Hz sine at -12 dBFS in the mid, noise at -26 dBFS RMS in the sides.
#include "tests/ui/window/EditorTestSignal.hpp"
#include "tests/ui/window/X11HostWindow.hpp"

#include "clap/entry.h"
#include "clap/ext/audio-ports.h"
#include "clap/ext/gui.h"
#include "clap/ext/timer-support.h"
#include "clap/plugin-factory.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <dlfcn.h>

namespace {

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 480; // 10 ms
constexpr uint32_t kTimerMs = 16;

struct HostState {
    bool timerRegistered = false;
    clap_id timerId = 1;
    bool callbackRequested = false;
};
HostState g_host;

bool CLAP_ABI registerTimer(const clap_host_t*, uint32_t, clap_id* id)
{
    g_host.timerRegistered = true;
    *id = g_host.timerId;
    return true;
}
bool CLAP_ABI unregisterTimer(const clap_host_t*, clap_id)
{
    g_host.timerRegistered = false;
    return true;
}
const clap_host_timer_support_t kTimerSupport = {registerTimer, unregisterTimer};

void CLAP_ABI resizeHintsChanged(const clap_host_t*) { }
bool CLAP_ABI requestResize(const clap_host_t*, uint32_t, uint32_t)
{
    return true;
}
bool CLAP_ABI requestShow(const clap_host_t*)
{
    return true;
}
bool CLAP_ABI requestHide(const clap_host_t*)
{
    return true;
}
void CLAP_ABI guiClosed(const clap_host_t*, bool) { }
const clap_host_gui_t kGui = {resizeHintsChanged, requestResize, requestShow, requestHide, guiClosed};

const void* CLAP_ABI hostExtension(const clap_host_t*, const char* id)
{
    if (std::strcmp(id, CLAP_EXT_GUI) == 0)
        return &kGui;
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0)
        return &kTimerSupport;
    return nullptr;
}
void CLAP_ABI ignore(const clap_host_t*) { }
void CLAP_ABI requestCallback(const clap_host_t*)
{
    g_host.callbackRequested = true;
}

const clap_host_t kHost = {
    CLAP_VERSION, nullptr, "mirrafex-clap-editor-host", "", "", "1.0", hostExtension, ignore, ignore, requestCallback};

uint32_t CLAP_ABI noEvents(const clap_input_events_t*)
{
    return 0;
}
const clap_event_header_t* CLAP_ABI noEvent(const clap_input_events_t*, uint32_t)
{
    return nullptr;
}
bool CLAP_ABI dropEvent(const clap_output_events_t*, const clap_event_header_t*)
{
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PLUGIN.clap SECONDS REOPEN SHOT.ppm\n", argv[0]);
        return 2;
    }
    const char* path = argv[1];
    const double seconds = std::atof(argv[2]);
    const double reopenAt = std::atof(argv[3]);
    const char* shotPath = argv[4];
    X11HostWindow window;
    if (!window.isOpen()) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    const auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(library, "clap_entry"));
    if (entry == nullptr || !entry->init(path))
        return 1;
    const auto* factory = static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    const clap_plugin_descriptor_t* descriptor = factory->get_plugin_descriptor(factory, 0);
    const clap_plugin_t* plugin = factory->create_plugin(factory, &kHost, descriptor->id);
    if (plugin == nullptr || !plugin->init(plugin) || !plugin->activate(plugin, kRate, 1, kBlock)
        || !plugin->start_processing(plugin)) {
        std::fprintf(stderr, "the plug-in did not start\n");
        return 1;
    }

    const auto* gui = static_cast<const clap_plugin_gui_t*>(plugin->get_extension(plugin, CLAP_EXT_GUI));
    const auto* timer
        = static_cast<const clap_plugin_timer_support_t*>(plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
    clap_window_t parent {};
    parent.api = CLAP_WINDOW_API_X11;
    parent.x11 = window.handle();
    uint32_t width = 0, height = 0;
    const auto openEditor = [&] {
        return gui->create(plugin, CLAP_WINDOW_API_X11, false) && gui->set_parent(plugin, &parent)
            && gui->get_size(plugin, &width, &height) && gui->show(plugin);
    };
    if (gui == nullptr || timer == nullptr || !openEditor()) {
        std::fprintf(stderr, "the editor did not open\n");
        return 1;
    }
    std::printf("editor %ux%u\n", width, height);
    std::fflush(stdout);

    mirrafex::test::EditorTestSignal signal(kRate);
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    clap_audio_buffer_t in {inputs, nullptr, 2, 0, 0};
    clap_audio_buffer_t out {outputs, nullptr, 2, 0, 0};
    const clap_input_events_t inEvents {nullptr, noEvents, noEvent};
    const clap_output_events_t outEvents {nullptr, dropEvent};
    clap_process_t process {};
    process.steady_time = -1;
    process.frames_count = kBlock;
    process.audio_inputs = &in;
    process.audio_outputs = &out;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = &inEvents;
    process.out_events = &outEvents;

    // Audio at its real pace, the editor's timer every 16 ms, both on this thread.
    const auto start = std::chrono::steady_clock::now();
    auto nextTimer = start;
    uint64_t frames = 0;
    bool reopened = false;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count();
        if (elapsed >= seconds)
            break;
        if (!reopened && elapsed >= reopenAt) {
            gui->destroy(plugin);
            if (!openEditor()) {
                std::fprintf(stderr, "the editor did not open again\n");
                return 1;
            }
            reopened = true;
            std::printf("reopened\n");
            std::fflush(stdout);
        }
        while (frames < static_cast<uint64_t>(elapsed * kRate)) {
            signal.fill(inL.data(), inR.data(), kBlock);
            plugin->process(plugin, &process);
            frames += kBlock;
        }
        if (now >= nextTimer) {
            if (g_host.timerRegistered)
                timer->on_timer(plugin, g_host.timerId);
            nextTimer += std::chrono::milliseconds(kTimerMs);
        }
        if (g_host.callbackRequested) {
            g_host.callbackRequested = false;
            plugin->on_main_thread(plugin);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const bool shot = window.writePpm(static_cast<int>(width), static_cast<int>(height), shotPath);

    gui->destroy(plugin);
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
    entry->deinit();
    dlclose(library);
    return shot ? 0 : 1;
}
