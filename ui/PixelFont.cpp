/*
 * Looks up glyphs of the pixel font by a linear search of a constant nine-entry table. A character
 * missing from the table yields nullptr.
 */
#include "ui/PixelFont.hpp"

namespace mirrafex {
namespace {

constexpr PixelGlyph kGlyphs[] = {
    {'V', {17, 17, 17, 17, 10, 10, 4}},
    {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'D', {28, 18, 17, 17, 17, 18, 28}},
    {'E', {31, 16, 16, 30, 16, 16, 31}},
    {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},
    {'_', {31, 31, 31, 31, 31, 31, 31}},
};

} // namespace

const PixelGlyph* findPixelGlyph(char code)
{
    for (const PixelGlyph& glyph : kGlyphs) {
        if (glyph.code == code)
            return &glyph;
    }
    return nullptr;
}

} // namespace mirrafex
