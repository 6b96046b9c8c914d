/*
 * Paints the overlays from EditorState and the linked editor's values, reading but never changing
 * them. Each method first draws a popup box through the widget renderer, then its rows or fields
 * with the shared text helpers. The preset list hands each shown row to paintPresetRow and adds a
 * scroll bar when the entries overflow, and the save dialog hands its name field to
 * paintSaveNameField. Hover, scroll, selection and message all come from EditorState, so it must
 * be up to date before painting.
 */
#include "ui/window/OverlayPainter.hpp"

#include "plugin/model/Version.hpp"
#include "ui/HitAreas.hpp"

#include <algorithm>

namespace mirrafex {

using namespace layout;

namespace {

// One right-aligned hint per effect type, indexed the same way as kEffectNames.
constexpr const char* kEffectDescriptions[kNumEffectTypes]
    = {"bypass", "like Corvantis", "HP, LP, BP", "drive and tone", "room to hall", "with feedback", "6 stage"};
constexpr Rgb kSaveButtonText {34, 20, 12};

} // namespace

void OverlayPainter::paintEffectList()
{
    // The list belongs to the channel it was opened from: inPanel places the box and rows in that
    // channel's panel, and its panel colour tints the current effect.
    const int channel = state_.effectListChannel;
    const Rgb pc = panelColor(channel);
    const int current = editor_.effectType(channel);
    const Box box = inPanel(kEffectListBox, channel);
    const RowLayout rows = inPanel(kEffectListRows, channel);

    widgets_.drawPopupBox(box.x, box.y, box.w, box.h);
    font();
    for (int i = 0; i < kNumEffectTypes; ++i) {
        const Box row = rows.row(i).drawn;
        const float middle = row.y + 15.5f;
        const bool hovered = i == state_.effectListHover;
        // The current effect's tint wins over hover, so a hovered current row keeps the panel tint
        // rather than the white wash.
        if (i == current || hovered)
            fillRoundedRect(row, 4.0f, i == current ? rgba(pc, 0.16f) : rgba(kWhite, 0.08f));
        align(kLeftMiddle);
        fontSize(12.0f);
        vg_.textLetterSpacing(2.0f);
        fillText(i == current ? rgba(pc) : rgba(kTextColor, hovered ? 1.0f : 0.85f));
        text(row.x + 13.0f, middle, kEffectNames[i]);
        // Spacing is reset before the hint, since the context would otherwise carry it into every
        // later text.
        vg_.textLetterSpacing(0.0f);
        align(kRightMiddle);
        fontSize(9.5f);
        fillText(rgba(kDimTextColor, 0.9f));
        text(row.right() - 11.0f, middle, kEffectDescriptions[i]);
    }
}

void OverlayPainter::paintAboutBox()
{
    const Box box = kAboutBox;
    widgets_.drawPopupBox(box.x, box.y, box.w, box.h);
    font();
    align(kLeftMiddle);
    fontSize(13.0f);
    fillText(rgba(kTextColor));
    text(box.x + 14.0f, box.y + 18.0f, kMakerName);
    fontSize(11.5f);
    fillText(rgba(kLogoColor));
    text(box.x + 14.0f, box.y + 36.0f, kProductAndVersion);
}

void OverlayPainter::paintPresetList()
{
    const int count = static_cast<int>(state_.presetEntries.size());
    const int visible = HitAreas::visiblePresetRows(count);
    const Box box = presetListBox(visible);
    widgets_.drawPopupBox(box.x, box.y, box.w, box.h);
    font();
    // std::max(visible, 1) still makes one pass when no row is visible; with no entries the index
    // check stops it at once.
    for (int row = 0; row < std::max(visible, 1); ++row) {
        const int index = state_.presetListScroll + row;
        if (index >= count)
            break;
        paintPresetRow(row, index);
    }
    if (count > visible) {
        // A scroll bar along the right edge, as long as the shown share of the entries.
        const float length = box.h * visible / count;
        // Example: 20 entries, 8 visible, scroll 6: the thumb is 8/20 of the box height, and 6 of
        // 12 scroll steps put its top halfway along travel below box.y + 3.
        const float travel = kPresetListRows.pitch * visible + 2.0f - length;
        const float top = (box.y + 3.0f) + travel * state_.presetListScroll / (count - visible);
        fillRoundedRect(box.right() - 5.0f, top, 2.5f, length, 1.2f, rgba(kWhite, 0.3f));
    }
}

void OverlayPainter::paintPresetRow(int row, int index)
{
    // index is always below the entry count here, because paintPresetList stops at count.
    const PresetEntry& entry = state_.presetEntries[static_cast<size_t>(index)];
    const Box box = kPresetListRows.row(row).drawn;
    const float middle = box.y + 11.5f;
    const bool hovered = index == state_.presetListHover;
    if (hovered)
        fillRoundedRect(box, 4.0f, rgba(kWhite, 0.09f));

    // The name is cut off before the tag.
    vg_.save();
    vg_.intersectScissor(box.x + 4.0f, box.y, 248.0f, box.h);
    align(kLeftMiddle);
    fontSize(11.5f);
    // Entries are matched by name, not index, so every entry named like the loaded preset is shown
    // in the accent colour.
    if (entry.name == state_.presetName)
        fillText(rgba(kAccentColor));
    else
        fillText(rgba(kTextColor, hovered ? 1.0f : 0.85f));
    text(box.x + 10.0f, middle, entry.name.c_str());
    vg_.restore();

    align(kRightMiddle);
    fontSize(8.5f);
    vg_.textLetterSpacing(1.0f);
    fillText(rgba(kDimTextColor, 0.8f));
    text(box.right() - 10.0f, middle, entry.factory ? "FACTORY" : "USER");
    vg_.textLetterSpacing(0.0f);
}

void OverlayPainter::paintSaveDialog()
{
    const Box dialog = kSaveDialog.drawn;
    fillRoundedRect(kFrame, 10.0f, rgba(kBlack, 0.5f));
    widgets_.drawPopupBox(dialog.x, dialog.y, dialog.w, dialog.h);
    font();
    align(kLeftMiddle);
    fontSize(10.0f);
    vg_.textLetterSpacing(2.0f);
    // A non-empty saveMessage replaces the prompt, drawn in the mid colour.
    if (state_.saveMessage.empty()) {
        fillText(rgba(kDimTextColor));
        text(dialog.x + 20.0f, dialog.y + 24.0f, "SAVE PRESET  -  type a name");
    } else {
        fillText(rgba(kMidColor));
        text(dialog.x + 20.0f, dialog.y + 24.0f, state_.saveMessage.c_str());
    }
    vg_.textLetterSpacing(0.0f);

    paintSaveNameField();

    const Box cancel = kCancelButton.drawn;
    const Box save = kConfirmSaveButton.drawn;
    // saveDialogHover 1 is cancel and 2 is save; only save is drawn as the active button.
    widgets_.drawButton(cancel.x, cancel.y, cancel.w, cancel.h, state_.saveDialogHover == 1, false);
    widgets_.drawButton(save.x, save.y, save.w, save.h, state_.saveDialogHover == 2, true);
    font();
    align(kCentreMiddle);
    fontSize(10.5f);
    vg_.textLetterSpacing(2.0f);
    fillText(rgba(kTextColor));
    text(cancel.x + cancel.w * 0.5f, cancel.y + 15.5f, "CANCEL");
    fillText(rgba(kSaveButtonText));
    text(save.x + save.w * 0.5f, save.y + 15.5f, "SAVE");
    vg_.textLetterSpacing(0.0f);
}

// The caret always sits at the end of the name and does not blink.
void OverlayPainter::paintSaveNameField()
{
    const Box field = kSaveNameField;
    fillRoundedRect(field, 5.0f, rgba(kFieldColor));
    strokeRoundedRect(field.inset(0.5f), 4.5f, rgba(kAccentColor, 0.7f));

    vg_.save();
    // The scissor keeps text, highlight and caret 6 units clear of each side; a long name is
    // clipped at its right end, not scrolled.
    vg_.intersectScissor(field.x + 6.0f, field.y, field.w - 12.0f, field.h);
    font();
    align(kLeftMiddle);
    fontSize(14.0f);
    const float textX = field.x + 12.0f;
    const float middle = field.y + 16.5f;
    const char* name = state_.saveName.c_str();
    // textBounds measures the name at the same origin it is drawn at, so the highlight, padded 3
    // units each side, sits exactly behind it.
    if (state_.saveNameSelected && !state_.saveName.empty()) {
        DGL_NAMESPACE::Rectangle<float> bounds;
        vg_.textBounds(textX, middle, name, nullptr, bounds);
        fillRoundedRect(
            bounds.getX() - 3.0f, field.y + 6.0f, bounds.getWidth() + 6.0f, 20.0f, 3.0f, rgba(kAccentColor, 0.28f));
    }
    fillText(rgba(kTextColor));
    // text returns the x where drawing ended, so the caret follows the last glyph; with an empty
    // name it sits 2 units past the text start.
    const float end = text(textX, middle, name);
    const float caretX = state_.saveName.empty() ? textX + 2.0f : end + 2.0f;
    vg_.beginPath();
    vg_.rect(caretX, field.y + 8.0f, 1.5f, 16.0f);
    vg_.fillColor(rgba(kAccentColor));
    vg_.fill();
    vg_.restore();
}

} // namespace mirrafex
