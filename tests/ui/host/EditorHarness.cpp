// A minimal host for the editor: opens it embedded in a plain X11 window as plug-in hosts do,
// hands it parameter values and states, opens overlays, runs its idle loop, checks the size it
// took, writes a screenshot (binary PPM) and closes it. Used by scripts/ui-screenshots.sh.
//
//   mirrafex-ui-harness [--scale SF] [--param INDEX=VALUE]... [--state KEY=VALUE]...
//                       [--effect-list CHANNEL] [--about] [--drag-knob ID] [--host-size WxH]
//                       [--shot FILE.ppm]

#include "src/DistrhoUIInternal.hpp"

#include "MirrafexUI.hpp"
#include "X11HostWindow.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

START_NAMESPACE_DISTRHO

namespace {

struct Options {
    double scale = 1.0;
    std::vector<std::pair<int, float>> params;
    std::vector<std::pair<std::string, std::string>> states;
    int effectList = -1;
    bool about = false;
    int dragKnob = -1;
    int hostWidth = 0; // a size the host imposes on the editor after opening, 0 for none
    int hostHeight = 0;
    std::string shot;
};

struct Recorder {
    int edits = 0;
    int values = 0;
    std::vector<std::pair<std::string, std::string>> states;
};

void onEdit(void* ptr, uint32_t, bool)
{
    ++static_cast<Recorder*>(ptr)->edits;
}
void onValue(void* ptr, uint32_t, float)
{
    ++static_cast<Recorder*>(ptr)->values;
}
void onState(void* ptr, const char* key, const char* value)
{
    static_cast<Recorder*>(ptr)->states.emplace_back(key, value);
    std::printf("state %s=%s\n", key, value);
}
void onSize(void*, uint width, uint height)
{
    std::printf("size request %ux%u\n", width, height);
}

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--about") {
            options.about = true;
            continue;
        }
        if (next == nullptr)
            return false;
        ++i;
        const char* eq = std::strchr(next, '=');
        if (arg == "--scale") {
            options.scale = std::atof(next);
        } else if (arg == "--param" && eq != nullptr) {
            options.params.emplace_back(std::atoi(next), static_cast<float>(std::atof(eq + 1)));
        } else if (arg == "--state" && eq != nullptr) {
            options.states.emplace_back(std::string(next, eq), std::string(eq + 1));
        } else if (arg == "--effect-list") {
            options.effectList = std::atoi(next);
        } else if (arg == "--drag-knob") {
            options.dragKnob = std::atoi(next);
        } else if (arg == "--host-size") {
            if (std::sscanf(next, "%dx%d", &options.hostWidth, &options.hostHeight) != 2)
                return false;
        } else if (arg == "--shot") {
            options.shot = next;
        } else {
            return false;
        }
    }
    return true;
}

MirrafexUI* g_openedEditor = nullptr;

// Opens the editor through the framework's own host adapter, as the format wrappers do.
class EmbeddedEditor {
public:
    EmbeddedEditor(Recorder& recorder, uintptr_t parent, double scale)
        : exporter_(
            &recorder, parent, 48000.0, onEdit, onValue, onState, nullptr, onSize, nullptr, nullptr, nullptr, scale)
        , ui_(g_openedEditor)
    {
        exporter_.setWindowVisible(true);
    }

    UIExporter& exporter() { return exporter_; }
    MirrafexUI& ui() { return *ui_; }

    void idle(int calls)
    {
        for (int i = 0; i < calls; ++i) {
            exporter_.plugin_idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    UIExporter exporter_;
    MirrafexUI* ui_;
};

int run(const Options& options)
{
    X11HostWindow host;
    if (!host.isOpen()) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    Recorder recorder;
    int status = 0;
    int width = 0, height = 0;
    {
        EmbeddedEditor editor(recorder, host.handle(), options.scale);
        editor.idle(5);
        host.childSize(width, height);
        std::printf("opened %ux%u, window %dx%d\n", editor.ui().getWidth(), editor.ui().getHeight(), width, height);
        // A host's window must get the design size times the display's scale factor.
        const double sf = options.scale > 0.1 ? options.scale : 1.0;
        if (width != static_cast<int>(std::lround(900 * sf)) || height != static_cast<int>(std::lround(700 * sf))) {
            std::fprintf(stderr, "opened at %dx%d, not the design size times %g\n", width, height, sf);
            status = 1;
        }

        for (const auto& [index, value] : options.params)
            editor.exporter().parameterChanged(static_cast<uint32_t>(index), value);
        for (const auto& [key, value] : options.states)
            editor.exporter().stateChanged(key.c_str(), value.c_str());
        editor.ui().editorState().effectListChannel = options.effectList;
        editor.ui().editorState().aboutOpen = options.about;
        editor.ui().editorState().dragKnob = options.dragKnob;
        if (options.hostWidth > 0)
            host.resizeChild(options.hostWidth, options.hostHeight);
        editor.ui().repaint();
        editor.idle(40);

        host.childSize(width, height);
        std::printf("shown %ux%u, window %dx%d\n", editor.ui().getWidth(), editor.ui().getHeight(), width, height);
        if (!options.shot.empty() && !host.writePpm(width, height, options.shot)) {
            std::fprintf(stderr, "could not write %s\n", options.shot.c_str());
            status = 1;
        }
    }
    std::printf(
        "closed; %d gestures, %d values, %zu states sent\n", recorder.edits, recorder.values, recorder.states.size());
    return status;
}

} // namespace

// Replaces the library's factory (a static library member is linked only when needed) so the
// harness holds the editor's own type.
UI* createUI()
{
    g_openedEditor = new MirrafexUI();
    return g_openedEditor;
}

END_NAMESPACE_DISTRHO

int main(int argc, char** argv)
{
    DISTRHO_NAMESPACE::Options options;
    if (!DISTRHO_NAMESPACE::parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: see the comment at the top of EditorHarness.cpp\n");
        return 2;
    }
    return DISTRHO_NAMESPACE::run(options);
}
