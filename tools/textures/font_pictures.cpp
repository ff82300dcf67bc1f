// The two bitmap fonts. Each glyph of the game's tables is rendered into
// exactly its cell: white fill shaded towards the baseline (the text colour
// multiplies it), a dark outline and a soft drop shadow so that text reads
// over bright and dark scenes alike. Neighbouring cells share a few columns;
// ink stays out of those so no glyph shows a sliver of the next one.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/glyph_tables.h"
#include "pictures.h"

namespace {

constexpr int kSheetWidth = 1024, kSheetHeight = 512;
constexpr float kEm = 45.0f;           // pixel size of the rendered font
constexpr int kBaseline = 43;          // below the cell top, the same in both pictures
constexpr float kCapHeight = 33.0f;
constexpr float kOutline = 2.0f;
constexpr int kShadowDx = 1, kShadowDy = 2;
// Ink at least this opaque is what a player sees of a glyph.
constexpr float kVisibleAlpha = 0.25f;
// Columns of a cell that show no ink beside its glyph, both sides together:
// more than the most reads as a gap inside a word; a widened glyph leaves the
// usual space.
constexpr int kMostSpace = 8;
constexpr float kUsualSpace = 6.0f;

// Windows-1251 byte to Unicode, for the characters the tables hold.
char32_t FromCp1251(int code) {
    unsigned b = static_cast<unsigned>(code) & 0xFF;
    if (b < 0x80) return b;
    if (b >= 0xC0) return 0x0410 + (b - 0xC0);
    if (b == 0xA8) return 0x0401;  // Ё
    if (b == 0xB8) return 0x0451;  // ё
    return b;                      // © and the rest of Latin-1 line up
}

bool Painted(const GlyphEntry& g, bool russian) {
    if (g.code == ' ') return false;  // the blank cell stays empty
    // In the Russian picture the cells of '0' and '1' hold 'з' and 'и', and
    // '!' lies inside 'Я': those entries are never drawn from this picture.
    if (russian && (g.code == '0' || g.code == '1' || g.code == '!')) return false;
    return true;
}

const TextStyle kGlyphStyle{Opaque(1, 1, 1), Opaque(0.78f, 0.82f, 0.9f), Hex(0x0A0C18), kOutline,
                            Hex(0x000000, 0.55f), kShadowDx, kShadowDy, 0, Hex(0, 0), 0};

// The zero fills a cell as wide as a capital O's: a short stroke across its
// middle tells "1024" from "1O24".
void MarkZero(Mask& m) {
    int x0, y0, x1, y1;
    if (!m.InkBox(x0, y0, x1, y1)) return;
    const float w = static_cast<float>(x1 - x0), h = static_cast<float>(y1 - y0);
    const float cx = x0 + w * 0.5f, cy = y0 + h * 0.5f;
    const float ax = cx - w * 0.16f, ay = cy + h * 0.2f, bx = cx + w * 0.16f, by = cy - h * 0.2f;
    const float halfWidth = h * 0.06f;
    const float dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = x + 0.5f - ax, py = y + 0.5f - ay;
            const float t = std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f);
            const float distance = std::hypot(px - t * dx, py - t * dy);
            const float cover = std::clamp(halfWidth + 0.5f - distance, 0.0f, 1.0f);
            float& a = m.a[static_cast<size_t>(y) * m.width + x];
            a = std::max(a, cover);
        }
}

// A glyph painted into a scratch cell whose origin is its cell's top-left
// corner (with room around it), and the sheet columns where its ink shows.
struct ScratchGlyph {
    Canvas cell;
    int first = 0, last = -1;  // none when last < first
};
constexpr int kScratchRoom = 32;

ScratchGlyph PaintScratch(const Font& font, const GlyphEntry& g, int lo, int hi, float squeezeX, float squeezeY) {
    ScratchGlyph out;
    const std::u32string text(1, FromCp1251(g.code));
    Mask m = RenderLine(font, text, kEm, squeezeX, 0, 8, squeezeY);
    if (g.code == '0') MarkZero(m);
    int x0, y0, x1, y1;
    if (!m.InkBox(x0, y0, x1, y1)) return out;
    // centre the ink in the cell, then keep it inside the columns it owns
    float inkLeft = (g.left + g.width * 0.5f) - (x1 - x0 + kShadowDx) * 0.5f;
    const float first = lo + 1 + kOutline, last = hi - 1 - kOutline - kShadowDx - static_cast<float>(x1 - x0);
    inkLeft = std::max(first, std::min(inkLeft, last));  // a glyph wider than its room keeps its left side
    const float penX = std::round(inkLeft) - (x0 - m.originX);
    out.cell = Canvas(g.width + 2 * kScratchRoom, kGlyphHeight + 2 * kScratchRoom);
    PaintText(out.cell, m, penX - g.left + kScratchRoom, static_cast<float>(kBaseline + kScratchRoom), kGlyphStyle,
              kCapHeight);
    out.first = hi;
    for (int x = lo; x < hi; ++x)
        for (int y = 0; y < kGlyphHeight; ++y)
            if (out.cell.At(x - g.left + kScratchRoom, y + kScratchRoom).a >= kVisibleAlpha) {
                out.first = std::min(out.first, x);
                out.last = x;
                break;
            }
    return out;
}

void PaintGlyph(Canvas& sheet, const Font& font, const GlyphEntry& g, int lo, int hi) {
    const float spread = 2 * kOutline + kShadowDx + 1;  // ink grows this much wider when styled
    const float room = static_cast<float>(hi - lo) - 2;  // one clear column each side
    Mask m = RenderLine(font, std::u32string(1, FromCp1251(g.code)), kEm, 1.0f, 0, 8);
    int x0, y0, x1, y1;
    if (!m.InkBox(x0, y0, x1, y1)) return;
    // Rows of cells touch: tall accents and deep descenders are squeezed
    // towards the baseline until outline and shadow fit inside the cell.
    const float above = m.baseline - y0, below = y1 - m.baseline;
    const float edge = kOutline + 0.5f;  // the outline's soft rim
    const float roomAbove = kBaseline - 1 - edge;
    const float roomBelow = kGlyphHeight - 1 - kBaseline - edge - kShadowDy;
    const float squeezeY =
        std::min({1.0f, above > 0 ? roomAbove / above : 1.0f, below > 0 ? roomBelow / below : 1.0f});
    const float natural = static_cast<float>(x1 - x0);
    float squeezeX = natural + spread > room ? std::max(0.5f, (room - spread) / natural) : 1.0f;
    ScratchGlyph painted = PaintScratch(font, g, lo, hi, squeezeX, squeezeY);
    // The cell's width is the pen advance: a glyph much narrower than its
    // cell would stand apart from its neighbours in a word, so it is widened
    // until it leaves the usual space. Outline and shadow keep their width,
    // so the shown width grows as natural x squeeze + a constant.
    const float wanted = std::min(static_cast<float>(g.width) - kUsualSpace, room);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int shown = painted.last - painted.first + 1;
        if (shown <= 0 || g.width - shown <= kMostSpace) break;
        const float fixed = static_cast<float>(shown) - natural * squeezeX;
        squeezeX = (wanted - fixed) / natural;
        painted = PaintScratch(font, g, lo, hi, squeezeX, squeezeY);
    }
    // keep only the columns the glyph owns
    for (int y = g.top; y < g.top + kGlyphHeight; ++y)
        for (int x = lo; x < hi; ++x) {
            const Rgba& p = painted.cell.At(x - g.left + kScratchRoom, y - g.top + kScratchRoom);
            if (p.a > 0) sheet.Blend(x, y, p);
        }
}

Canvas PaintSheet(const Font& font, const GlyphEntry* table, int count, bool russian) {
    Canvas sheet(kSheetWidth, kSheetHeight);
    for (int i = 0; i < count; ++i) {
        const GlyphEntry& g = table[i];
        if (!Painted(g, russian)) continue;
        int lo = g.left, hi = g.left + g.width;
        for (int j = 0; j < count; ++j) {
            const GlyphEntry& o = table[j];
            if (j == i || o.top != g.top || !Painted(o, russian)) continue;
            int oLo = o.left, oHi = o.left + o.width;
            if (oHi <= lo || oLo >= hi) continue;  // no shared columns
            if (oLo <= g.left) lo = std::max(lo, oHi);
            else hi = std::min(hi, oLo);
        }
        PaintGlyph(sheet, font, g, lo, hi);
    }
    return sheet;
}

}  // namespace

bool PaintFontPictures(const Font& font, std::vector<Picture>& out) {
    out.push_back({"graphics/textures/font.png", PaintSheet(font, g_englishGlyphs, kEnglishGlyphCount, false)});
    out.push_back({"graphics/textures/font_rus.png", PaintSheet(font, g_russianGlyphs, kRussianGlyphCount, true)});
    return true;
}
