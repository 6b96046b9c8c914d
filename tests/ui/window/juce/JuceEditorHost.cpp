// The editor in JUCE's own VST3 or LV2 hosting, as a host application shows it: the plug-in
// plays a test signal in real time while its editor is open in a window at the screen's top
// left corner; at REOPEN seconds the editor is closed and a new one opened, as a person closes
// and reopens a plug-in window. format-meters.sh takes the picture.
//
//   mirrafex-juce-editor-host vst3 BUNDLE.vst3 SECONDS REOPEN
//   mirrafex-juce-editor-host lv2 URI SECONDS REOPEN     (LV2_PATH names the folder with the bundle)
//
// Prints "editor WxH" once the editor shows, "reopened" and "done".
#include "tests/ui/window/EditorTestSignal.hpp"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <X11/Xlib.h>

namespace {

// JUCE looks these atoms up only if they exist, and on a bare X server without a window manager
// nobody has made them yet: JUCE then asks for window properties with no atom and the server ends
// the program. Making them first is all a window manager would have done for JUCE here. The
// connection stays open: a bare server forgets its atoms when its last client leaves.
Display* makeWindowManagerAtoms()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return nullptr;
    for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
             "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
             "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_ALLOWED_ACTIONS",
             "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_WIN_HINTS", "KWM_WIN_DECORATION",
             "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
             "_NET_WM_ICON"})
        XInternAtom(display, name, False);
    XFlush(display);
    return display;
}

constexpr double kRate = 48000.0;
constexpr int kBlock = 480;

std::unique_ptr<juce::AudioPluginInstance> load(
    juce::AudioPluginFormatManager& formats, const juce::String& wanted, const juce::String& plugin)
{
    for (auto* format : formats.getFormats()) {
        if (format->getName() != wanted)
            continue;
        if (wanted == "LV2") {
            const juce::String lv2Path = juce::SystemStats::getEnvironmentVariable("LV2_PATH", {});
            format->searchPathsForPlugins(juce::FileSearchPath(lv2Path.replaceCharacter(':', ';')), true);
        }
        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile(found, plugin);
        juce::String error;
        if (!found.isEmpty())
            return formats.createPluginInstance(*found[0], kRate, kBlock, error);
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s vst3|lv2 PLUGIN SECONDS REOPEN\n", argv[0]);
        return 2;
    }
    const juce::String wanted = juce::String(argv[1]) == "lv2" ? "LV2" : "VST3";
    const double seconds = std::atof(argv[3]);
    const double reopenAt = std::atof(argv[4]);
    const std::unique_ptr<Display, int (*)(Display*)> atoms(makeWindowManagerAtoms(), XCloseDisplay);
    juce::ScopedJuceInitialiser_GUI gui;
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    std::unique_ptr<juce::AudioPluginInstance> instance = load(formats, wanted, argv[2]);
    if (instance == nullptr) {
        std::fprintf(stderr, "could not load %s\n", argv[2]);
        return 1;
    }
    instance->enableAllBuses();
    instance->setPlayConfigDetails(2, 2, kRate, kBlock);
    instance->prepareToPlay(kRate, kBlock);

    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditor());
    if (editor == nullptr) {
        std::fprintf(stderr, "no editor\n");
        return 1;
    }
    juce::DocumentWindow window("Mirrafex", juce::Colours::black, 0, true);
    window.setUsingNativeTitleBar(true);
    window.setContentNonOwned(editor.get(), true);
    window.setTopLeftPosition(0, 0);
    window.setVisible(true);
    std::printf("editor %dx%d\n", editor->getWidth(), editor->getHeight());
    std::fflush(stdout);

    // Audio at its real pace between turns of the message loop, which drives the editor.
    mirrafex::test::EditorTestSignal signal(kRate);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    const auto start = std::chrono::steady_clock::now();
    long long frames = 0;
    bool reopened = false;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed >= seconds)
            break;
        if (!reopened && elapsed >= reopenAt) {
            window.clearContentComponent();
            editor.reset(instance->createEditor());
            window.setContentNonOwned(editor.get(), true);
            reopened = true;
            std::printf("reopened\n");
            std::fflush(stdout);
        }
        while (frames < static_cast<long long>(elapsed * kRate)) {
            signal.fill(buffer.getWritePointer(0), buffer.getWritePointer(1), kBlock);
            instance->processBlock(buffer, midi);
            frames += kBlock;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    std::printf("done\n");
    window.clearContentComponent();
    editor.reset();
    instance->releaseResources();
    return 0;
}
