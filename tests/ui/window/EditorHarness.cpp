// A minimal host for the editor: opens it embedded in a plain X11 window as plug-in hosts do,
// hands it parameter values and states, opens overlays, runs its idle loop, checks the size it
// took, writes a screenshot (binary PPM) and closes it. Used by screenshots.sh beside it.
// In interactive mode it keeps the editor open for real pointer and key events and writes every
// gesture, value and state the editor sends to an event log (input-e2e.sh).
//
//   mirrafex-ui-harness [--scale SF] [--param INDEX=VALUE]... [--state KEY=VALUE]...
//                       [--effect-list CHANNEL] [--about] [--drag-knob ID] [--host-size WxH]
//                       [--preset-list ENTRIES] [--save-dialog NAME] [--save-message empty|unwritable]
//                       [--meters calm|loud] [--history undo|both] [--live-set A|B] [--hover-header N]
//                       [--entry KNOB=TEXT [--entry-refused]] [--drag-readout KNOB]
//                       [--shot FILE.ppm]
//                       [--events FILE] [--interactive SECONDS --quit-file FILE]
//
// --meters plays the plug-in instance's part: it answers the editor's request for its instance
// and publishes one fixed reading. --history gives the editor steps to undo (and one to redo).
// --entry shows the value entry field of a knob with a typed text; --drag-readout a drag of a
// knob in progress with its readouts.
//
// Event log lines: "begin INDEX", "end INDEX", "set INDEX VALUE" (%g), "state KEY=VALUE".

#include "src/DistrhoUIInternal.hpp"

#include "plugin/link/InstanceRegistry.hpp"
#include "tests/ui/window/X11HostWindow.hpp"
#include "ui/window/MirrafexUI.hpp"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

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
    int presetListEntries = 0; // > 0 shows the preset list with the factory presets and users
    std::string saveDialogName;
    std::string saveMessage;
    bool saveDialog = false;
    std::string meters;
    std::string history;
    int liveSet = 0;
    int hoverHeader = 0;
    int entryKnob = -1;
    std::string entryText;
    bool entryRefused = false;
    int dragReadout = -1;
    std::string shot;
    std::string eventLog;
    double interactiveSeconds = 0.0;
    std::string quitFile;
};

struct Recorder {
    int edits = 0;
    int values = 0;
    std::vector<std::pair<std::string, std::string>> states;
    FILE* log = nullptr;

    void write(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (log == nullptr)
            return;
        va_list args;
        va_start(args, format);
        std::vfprintf(log, format, args);
        va_end(args);
        std::fflush(log); // the driving script reads the log while the editor runs
    }
};

void onEdit(void* ptr, uint32_t index, bool started)
{
    Recorder& recorder = *static_cast<Recorder*>(ptr);
    ++recorder.edits;
    recorder.write("%s %u\n", started ? "begin" : "end", index);
}
void onValue(void* ptr, uint32_t index, float value)
{
    Recorder& recorder = *static_cast<Recorder*>(ptr);
    ++recorder.values;
    recorder.write("set %u %g\n", index, static_cast<double>(value));
}
// The plug-in instance the editor finds when --meters is given.
std::shared_ptr<mirrafex::InstanceLink> g_instance;

float fromDb(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

// Levels in dBFS by strip (Side L, Mid, Side R): RMS, peak, hold; then the output.
mirrafex::MeterReadings meterPicture(const std::string& name)
{
    struct Picture {
        float rms[3], peak[3], hold[3];
        float correlation, midDb, sideDb;
    };
    const Picture calm {
        {-20.0f, -12.0f, -21.0f}, {-14.0f, -6.5f, -15.0f}, {-11.0f, -3.2f, -12.5f}, 0.62f, -12.0f, -21.0f};
    const Picture loud {{-9.0f, -4.0f, -30.0f}, {-3.0f, -0.5f, -24.0f}, {-1.5f, 0.8f, -18.0f}, -0.35f, -9.0f, -4.0f};
    const Picture& p = name == "loud" ? loud : calm;
    mirrafex::MeterReadings r;
    for (int s = 0; s < 3; ++s) {
        r.stripRms[s] = fromDb(p.rms[s]);
        r.stripPeak[s] = fromDb(p.peak[s]);
        r.stripHold[s] = fromDb(p.hold[s]);
    }
    r.correlation = p.correlation;
    r.outputMidRms = fromDb(p.midDb);
    r.outputSideRms = fromDb(p.sideDb);
    return r;
}

void onState(void* ptr, const char* key, const char* value)
{
    if (g_instance != nullptr && std::strcmp(key, mirrafex::kEditorLinkKey) == 0)
        mirrafex::InstanceRegistry::offer(value, g_instance);
    Recorder& recorder = *static_cast<Recorder*>(ptr);
    recorder.states.emplace_back(key, value);
    recorder.write("state %s=%s\n", key, value);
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
        if (arg == "--entry-refused") {
            options.entryRefused = true;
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
        } else if (arg == "--preset-list") {
            options.presetListEntries = std::atoi(next);
        } else if (arg == "--save-dialog") {
            options.saveDialog = true;
            options.saveDialogName = next;
        } else if (arg == "--save-message") {
            options.saveMessage
                = std::strcmp(next, "empty") == 0 ? mirrafex::kNameIsEmptyMessage : mirrafex::kCouldNotWriteMessage;
        } else if (arg == "--meters") {
            options.meters = next;
        } else if (arg == "--history") {
            options.history = next;
        } else if (arg == "--live-set") {
            options.liveSet = std::strcmp(next, "B") == 0 ? 1 : 0;
        } else if (arg == "--hover-header") {
            options.hoverHeader = std::atoi(next);
        } else if (arg == "--entry" && eq != nullptr) {
            options.entryKnob = std::atoi(next);
            options.entryText = eq + 1;
        } else if (arg == "--drag-readout") {
            options.dragReadout = std::atoi(next);
        } else if (arg == "--shot") {
            options.shot = next;
        } else if (arg == "--events") {
            options.eventLog = next;
        } else if (arg == "--interactive") {
            options.interactiveSeconds = std::atof(next);
        } else if (arg == "--quit-file") {
            options.quitFile = next;
        } else {
            return false;
        }
    }
    return true;
}

// Overlays for pictures: the list shows the factory presets and numbered user presets.
void showPresetOverlays(mirrafex::EditorState& state, const Options& options)
{
    if (options.presetListEntries > 0) {
        const char* const factory[]
            = {"Init", "Wide Reverb Sides", "Amped Mid, Wet Sides", "Phased Sides", "Clean Low End", "Octave Sides"};
        for (int i = 0; i < options.presetListEntries; ++i) {
            const bool isFactory = i < 6;
            state.presetEntries.push_back({isFactory ? factory[i] : "My Preset " + std::to_string(i - 5), isFactory});
        }
        state.presetListOpen = true;
        state.presetListHover = 2;
    }
    if (options.saveDialog) {
        state.saveDialogOpen = true;
        state.saveName = options.saveDialogName;
        state.saveNameSelected = options.saveMessage.empty();
        state.saveMessage = options.saveMessage;
    }
}

// Steps to undo (and, with "both", one to redo) and the live A/B set, for pictures.
void showHistory(mirrafex::UndoController& undo, const Options& options)
{
    mirrafex::EditorSession& session = undo.session();
    if (!options.history.empty()) {
        for (int i = 0; i < 2; ++i) {
            mirrafex::EditStep step;
            step.changes.push_back({mirrafex::kParamAutoGain, 1.0f, 1.0f});
            session.history.push(step);
        }
        if (options.history == "both")
            session.history.stepBack();
    }
    session.compare.setLive(options.liveSet);
}

// A typed value in its entry field, or a drag in progress with its readouts, for pictures.
void showKnobEdit(mirrafex::EditorState& state, const Options& options)
{
    if (options.entryKnob >= 0) {
        state.entryKnob = options.entryKnob;
        state.entryText = options.entryText;
        state.entryRefused = options.entryRefused;
    }
    if (options.dragReadout >= 0) {
        state.dragKnob = options.dragReadout;
        state.readoutKnob = options.dragReadout;
    }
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

    // Runs the editor for the person (or script) at the pointer until the quit file appears or
    // the time is up.
    void runInteractively(double seconds, const std::string& quitFile)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (!quitFile.empty() && access(quitFile.c_str(), F_OK) == 0)
                return;
            idle(1);
        }
        std::fprintf(stderr, "interactive run timed out\n");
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
    if (!options.meters.empty()) {
        g_instance = std::make_shared<mirrafex::InstanceLink>();
        g_instance->meters.publish(meterPicture(options.meters));
    }
    Recorder recorder;
    if (!options.eventLog.empty() && (recorder.log = std::fopen(options.eventLog.c_str(), "w")) == nullptr) {
        std::fprintf(stderr, "could not write %s\n", options.eventLog.c_str());
        return 2;
    }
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
        showPresetOverlays(editor.ui().editorState(), options);
        showHistory(editor.ui().undoController(), options);
        editor.ui().editorState().hoverHeader = options.hoverHeader;
        showKnobEdit(editor.ui().editorState(), options);
        if (options.hostWidth > 0)
            host.resizeChild(options.hostWidth, options.hostHeight);
        editor.ui().repaint();
        editor.idle(40);

        if (options.interactiveSeconds > 0.0) {
            std::printf("ready\n");
            std::fflush(stdout);
            editor.runInteractively(options.interactiveSeconds, options.quitFile);
        }

        host.childSize(width, height);
        std::printf("shown %ux%u, window %dx%d\n", editor.ui().getWidth(), editor.ui().getHeight(), width, height);
        if (!options.shot.empty() && !host.writePpm(width, height, options.shot)) {
            std::fprintf(stderr, "could not write %s\n", options.shot.c_str());
            status = 1;
        }
    }
    std::printf(
        "closed; %d gestures, %d values, %zu states sent\n", recorder.edits, recorder.values, recorder.states.size());
    if (recorder.log != nullptr)
        std::fclose(recorder.log);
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
