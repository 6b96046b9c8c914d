// The framework's factory for the editor. Alone in its file so that a test host linking the UI
// library statically can provide its own factory and keep a typed pointer to the editor.
#include "ui/window/MirrafexUI.hpp"

START_NAMESPACE_DISTRHO

UI* createUI()
{
    return new MirrafexUI();
}

END_NAMESPACE_DISTRHO
