// A 5 x 7 pixel font for the maker's logo: just the glyphs the logo needs, plus a full block
// used as a cursor. Each row byte has the leftmost column in bit 4.
#pragma once

#include <cstdint>

namespace mirrafex {

struct PixelGlyph {
    char code;
    uint8_t rows[7];
};

inline constexpr int kPixelGlyphColumns = 5;
inline constexpr int kPixelGlyphRows = 7;
inline constexpr int kPixelAdvance = 6; // columns per character, one blank included

// Glyph of a character, or nullptr when the font lacks it (the character then leaves a gap).
const PixelGlyph* findPixelGlyph(char code);

// Calls square(x, y, size) for every lit pixel of `text` drawn at (x, y) with pixel size p.
// Squares overlap by a quarter unit so that antialiasing leaves no seams between them.
template <typename SquareFn> void forEachPixelSquare(float x, float y, float p, const char* text, SquareFn&& square)
{
    for (const char* c = text; *c != '\0'; ++c, x += kPixelAdvance * p) {
        const PixelGlyph* glyph = findPixelGlyph(*c);
        if (glyph == nullptr)
            continue;
        for (int row = 0; row < kPixelGlyphRows; ++row) {
            for (int column = 0; column < kPixelGlyphColumns; ++column) {
                if (glyph->rows[row] & (0x10 >> column))
                    square(x + column * p, y + row * p, p + 0.25f);
            }
        }
    }
}

} // namespace mirrafex
