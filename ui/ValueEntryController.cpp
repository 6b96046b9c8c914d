/*
 * Drives the value field through EditorState. entryKnob (−1 when closed), entryText, entrySelected
 * and entryRefused are written here and drawn by the editor. open fills the text from formatValue
 * and selects it, and key and character edit it. Enter runs apply, which parses the text with
 * parseValueEntry, sends the result as a knob position inside one undo step, and then closes the
 * field.
 */
#include "ui/ValueEntryController.hpp"

#include "ui/InputCodes.hpp"
#include "ui/KnobIds.hpp"
#include "ui/ValueDisplay.hpp"
#include "ui/ValueEntry.hpp"

namespace mirrafex {
namespace {

constexpr uint32_t kFirstPrintableCode = 32;
constexpr uint32_t kLastPrintableCode = 126; // numbers and units need no more than ASCII

} // namespace

ValueEntryController::ValueEntryController(
    EditorState& state, LinkedEditor& editor, UndoController& undo, EditorHost& host, WindowServices& window)
    : state_(state)
    , editor_(editor)
    , undo_(undo)
    , host_(host)
    , window_(window)
{
}

void ValueEntryController::open(int id)
{
    const int slot = knobSlot(id);
    const int channel = knobChannel(id);
    const int index = editor_.slotParameter(slot, channel);
    // A slot with no parameter opens no field.
    if (index < 0)
        return;
    const ParamSpec& spec = editor_.slotSpec(slot, channel);
    state_.entryKnob = id;
    state_.entryText = formatValue(spec, editor_.effectType(channel), slot, editor_.value(index)).c_str();
    // The shown text starts selected, so the first typed character replaces it.
    state_.entrySelected = true;
    state_.entryRefused = false;
    window_.focusKeyboard();
    host_.repaint();
}

void ValueEntryController::close()
{
    state_.entryKnob = -1;
    state_.entryText.clear();
    state_.entrySelected = false;
    state_.entryRefused = false;
    host_.repaint();
}

void ValueEntryController::key(bool press, unsigned keyCode)
{
    if (!press)
        return;
    switch (keyCode) {
    case kKeyBackspaceCode:
    case kKeyDeleteCode:
        // With the text selected, either key clears all of it; otherwise one byte goes. Any edit
        // lifts the refused mark.
        if (state_.entrySelected)
            state_.entryText.clear();
        else if (!state_.entryText.empty())
            state_.entryText.pop_back(); // one byte is one character: the field takes ASCII only
        state_.entrySelected = false;
        state_.entryRefused = false;
        break;
    case kKeyEnterCode:
        apply();
        break;
    case kKeyEscapeCode:
        close();
        break;
    default:
        break;
    }
    // Every press repaints, including keys the field ignores.
    host_.repaint();
}

void ValueEntryController::character(uint32_t code)
{
    // Only printable ASCII is taken; control codes and other characters are dropped.
    if (code < kFirstPrintableCode || code > kLastPrintableCode)
        return;
    if (state_.entrySelected)
        state_.entryText.clear();
    state_.entrySelected = false;
    state_.entryRefused = false;
    // Past 16 bytes, further characters are dropped without notice.
    if (state_.entryText.size() < kLongestText)
        state_.entryText += static_cast<char>(code);
    host_.repaint();
}

// The shown value, still selected, is applied as nothing: it may be rounded for display.
void ValueEntryController::apply()
{
    const int id = state_.entryKnob;
    const int slot = knobSlot(id);
    const int channel = knobChannel(id);
    // The field also just closes when the knob's slot no longer has a parameter.
    if (state_.entrySelected || editor_.slotParameter(slot, channel) < 0) {
        close();
        return;
    }
    const ParamSpec& spec = editor_.slotSpec(slot, channel);
    const std::optional<float> value = parseValueEntry(spec, editor_.effectType(channel), slot, state_.entryText);
    if (!value) {
        // A refused text stays open and marked, and nothing is sent.
        state_.entryRefused = true;
        return;
    }
    {
        // setKnobPosition takes travel, so the value goes through toPosition. The step spans this
        // knob and any knobs moved with it, so one undo takes all of them back.
        const UndoController::Scope step(undo_);
        editor_.setKnobPosition(id, toPosition(spec, *value));
    }
    close();
}

} // namespace mirrafex
