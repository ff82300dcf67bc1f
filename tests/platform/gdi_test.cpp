#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "platform/gdi.h"
#include "platform/gdi/objects.h"
#include FT_DRIVER_H
#include FT_MODULE_H

namespace {
// A memory DC holding a zeroed 32-bit DIB and a font, white on black, as the
// atlas font paints.
class GdiText : public ::testing::Test {
protected:
    void Open(int width, int height, int fontHeight, const char* face = "Times New Roman",
              bool topDown = true) {
        dc_ = CreateCompatibleDC(nullptr);
        ASSERT_NE(nullptr, dc_);
        ASSERT_EQ(MM_TEXT, SetMapMode(dc_, MM_TEXT));
        font_ =
            CreateFontA(fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, face);
        ASSERT_NE(nullptr, font_);
        oldFont_ = SelectObject(dc_, font_);
        BITMAPINFO info = {};
        info.bmiHeader = {
            sizeof(BITMAPINFOHEADER), width, topDown ? -height : height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(nullptr, bitmap_);
        bits_ = static_cast<uint32_t*>(bits);
        width_ = width;
        height_ = height;
        oldBitmap_ = SelectObject(dc_, bitmap_);
        SetTextColor(dc_, RGB(255, 255, 255));
        SetBkColor(dc_, 0x000000);
        SetTextAlign(dc_, TA_TOP);
    }
    void TearDown() override {
        if (!dc_) return;
        SelectObject(dc_, oldBitmap_);
        SelectObject(dc_, oldFont_);
        EXPECT_TRUE(DeleteObject(font_));
        EXPECT_TRUE(DeleteObject(bitmap_));
        EXPECT_TRUE(DeleteDC(dc_));
    }
    SIZE Extent(const std::string& text) {
        SIZE size = {-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32A(dc_, text.data(), int(text.size()), &size));
        return size;
    }
    // The rows of the DIB from the top, whatever its memory order.
    uint32_t Pixel(int x, int y, bool topDown = true) const {
        return bits_[size_t(topDown ? y : height_ - 1 - y) * width_ + x];
    }
    void Clear() { std::fill(bits_, bits_ + size_t(width_) * height_, 0u); }
    // The pixels a single character paints at (0, 0), as a picture.
    std::vector<uint32_t> Draw(unsigned char c) {
        Clear();
        char text[1] = {static_cast<char>(c)};
        EXPECT_TRUE(ExtTextOutA(dc_, 0, 0, ETO_OPAQUE, nullptr, text, 1, nullptr));
        return std::vector<uint32_t>(bits_, bits_ + size_t(width_) * height_);
    }
    HDC dc_ = nullptr;
    HFONT font_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldFont_ = nullptr, oldBitmap_ = nullptr;
    uint32_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;
};
} // namespace

// Times New Roman's advance widths (thousandths of an em), which Liberation
// Serif shares; each character's extent is the width at the size, within the
// pixel or so that the font's hinting takes or gives at small sizes.
TEST_F(GdiText, TimesNewRomanExtentsAtTheGameSizes) {
    struct Width {
        char c;
        int thousandths;
    };
    const Width widths[] = {{'x', 500}, {'H', 722}, {'e', 444}, {'l', 278}, {'o', 500}, {'W', 944},
                            {'A', 722}, {'m', 778}, {'i', 278}, {' ', 250}, {'r', 333}, {'d', 500}};
    struct Size {
        const char* name;
        int height;
        int cell;
    };
    // 20 points (the loading font) and 14 points (the editor) at 96 dpi; the
    // cell is the Windows ascent plus descent, 2268 / 2048 em.
    const Size sizes[] = {{"20 pt", -27, 30}, {"14 pt", -19, 21}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.name);
        Open(64, 64, size.height);
        EXPECT_EQ("Liberation Serif", static_cast<GdiFont*>(Gdi_Object(font_))->family);
        for (const Width& w : widths) {
            SCOPED_TRACE(std::string(1, w.c));
            SIZE extent = Extent(std::string(1, w.c));
            EXPECT_NEAR(w.thousandths * -size.height / 1000.0, extent.cx, 1.5);
            EXPECT_EQ(size.cell, extent.cy);
        }
        int sum = 0;
        for (char c : std::string("Hello World"))
            sum += Extent(std::string(1, c)).cx;
        EXPECT_EQ(sum, Extent("Hello World").cx) << "no kerning between characters";
        EXPECT_EQ(0, Extent("").cx);
        EXPECT_EQ(size.cell, Extent("").cy);
        TearDown();
        dc_ = nullptr;
    }
}

namespace {
// GDI's width of a string at a character height of `pixels`: the sum of each
// character's advance after the font's own TrueType hinting, worked out here
// on the font file itself with FreeType's classic interpreter.
int HintedWidth(const char* family, int pixels, const std::string& text) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return -1;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int width = -1;
    FT_UInt classic = TT_INTERPRETER_VERSION_35;
    if (FT_Init_FreeType(&library) == 0 &&
        FT_Property_Set(library, "truetype", "interpreter-version", &classic) == 0 &&
        FT_New_Face(library, reinterpret_cast<const char*>(file), 0, &face) == 0 &&
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) == 0) {
        width = 0;
        for (unsigned char c : text) {
            if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) return -1;
            width += int(face->glyph->advance.x >> 6); // whole pixels once hinted
        }
    }
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    FcPatternDestroy(match);
    return width;
}
} // namespace

// The editor's right-hand help stands 250 pixels from the right edge in
// Times New Roman at 14 points (19 pixels at 96 dpi): its widths are GDI's
// hinted ones, so every line fits, whichever sign the height is given with.
TEST_F(GdiText, ExtentsAreGdisHintedWidths) {
    const std::string lines[] = {"[ F3 ]: Remove local bonuses", "[ F4 ]: Remove all bonuses",
                                 "[F11- F12+]: Add/remove bonus", "[Insert- Delete+]: Change bonus"};
    struct Size {
        const char* name;
        int height; // as CreateFontA takes it
        int pixels; // the character height it means
    };
    const Size sizes[] = {
        {"14 pt as character height", -19, 19}, {"14 pt as cell height", 21, 19}, {"20 pt", -27, 27}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.name);
        Open(64, 64, size.height);
        for (const std::string& line : lines) {
            SCOPED_TRACE(line);
            const int expected = HintedWidth("Liberation Serif", size.pixels, line);
            ASSERT_GT(expected, 0);
            EXPECT_EQ(expected, Extent(line).cx);
            if (size.pixels == 19) {
                EXPECT_LT(Extent(line).cx, 250) << "fits beside the right edge";
            }
        }
        TearDown();
        dc_ = nullptr;
    }
}

// The atlas keeps ceil(0.3 x cell height of "x") pixels free either side of
// each cell for overhangs like j's tail; above and below the cell nothing is drawn.
TEST_F(GdiText, ExtTextOutPaintsOnlyInsideTheGlyphBox) {
    Open(96, 64, -27);
    const int spacing = (3 * Extent("x").cy + 9) / 10;
    for (char c : std::string("Wgjf")) { // wide, with descenders, with overhangs
        SCOPED_TRACE(std::string(1, c));
        Clear();
        const int x = 20, y = 10;
        SIZE cell = Extent(std::string(1, c));
        ASSERT_TRUE(ExtTextOutA(dc_, x, y, ETO_OPAQUE, nullptr, &c, 1, nullptr));
        int painted = 0, partial = 0;
        for (int py = 0; py < height_; ++py)
            for (int px = 0; px < width_; ++px) {
                uint32_t p = Pixel(px, py);
                if (p == 0) continue;
                ++painted;
                EXPECT_TRUE(px >= x - spacing && px < x + cell.cx + spacing && py >= y && py < y + cell.cy)
                    << px << "," << py;
                // White text on black: grey levels, and the top byte left 0.
                EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
                EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
                EXPECT_EQ(0u, p >> 24);
                if ((p & 0xFF) < 0xFF) ++partial;
            }
        EXPECT_GT(painted, 40);
        EXPECT_GT(partial, 0) << "the edges are antialiased";
    }
}

TEST_F(GdiText, BackgroundFollowsTheFlagsAndTheMode) {
    Open(64, 40, -19);
    std::fill(bits_, bits_ + width_ * height_, 0x00123456u);
    const char dot = '.';
    RECT box = {0, 0, 8, 8};
    SetBkColor(dc_, RGB(0, 0, 255));
    SetBkMode(dc_, TRANSPARENT);
    ASSERT_TRUE(ExtTextOutA(dc_, 30, 10, ETO_OPAQUE, &box, &dot, 1, nullptr));
    EXPECT_EQ(0x000000FFu, Pixel(7, 7)) << "ETO_OPAQUE fills its rectangle in the background colour";
    EXPECT_EQ(0x00123456u, Pixel(8, 8));
    EXPECT_EQ(0x00123456u, Pixel(30, 10)) << "a transparent background leaves the cell";
    SetBkMode(dc_, OPAQUE);
    ASSERT_TRUE(ExtTextOutA(dc_, 30, 10, 0, nullptr, &dot, 1, nullptr));
    EXPECT_EQ(0x000000FFu, Pixel(30, 10)) << "an opaque background fills the cell";
    // Clipped to a rectangle, nothing lands outside it.
    Clear();
    SetBkMode(dc_, TRANSPARENT);
    RECT clip = {0, 0, 10, 40};
    ASSERT_TRUE(ExtTextOutA(dc_, 2, 0, ETO_CLIPPED, &clip, "WW", 2, nullptr));
    for (int y = 0; y < height_; ++y)
        for (int x = 10; x < width_; ++x)
            ASSERT_EQ(0u, Pixel(x, y)) << x << "," << y;
}

TEST_F(GdiText, BottomUpDibsStoreTheLastRowFirst) {
    Open(40, 40, -27, "Times New Roman", /*topDown=*/false);
    const char c = 'T';
    ASSERT_TRUE(ExtTextOutA(dc_, 5, 0, ETO_OPAQUE, nullptr, &c, 1, nullptr));
    // The bar of the T is near the top of the picture, the last rows in memory.
    int topRows = 0, memoryFirstRows = 0;
    for (int x = 0; x < width_; ++x) {
        for (int y = 0; y < 12; ++y)
            topRows += Pixel(x, y, /*topDown=*/false) != 0;
        for (int y = 0; y < 12; ++y)
            memoryFirstRows += bits_[size_t(y) * width_ + x] != 0;
    }
    EXPECT_GT(topRows, 20);
    EXPECT_EQ(0, memoryFirstRows);
}

TEST_F(GdiText, Windows1251BytesDrawCyrillicGlyphs) {
    Open(48, 48, -27);
    const std::vector<uint32_t> missing = Draw(0x98); // no character: the missing-glyph box
    // "ДЖЯ", "жя", then Ё and Е (their capitals from the irregular part of the table).
    const unsigned char letters[] = {0xC4, 0xC6, 0xDF, 0xE6, 0xFF, 0xA8, 0xC5};
    std::vector<std::vector<uint32_t>> pictures;
    for (unsigned char c : letters) {
        SCOPED_TRACE(int(c));
        pictures.push_back(Draw(c));
        EXPECT_NE(missing, pictures.back());
        EXPECT_GT(
            std::count_if(pictures.back().begin(), pictures.back().end(), [](uint32_t p) { return p != 0; }),
            30);
    }
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_NE(pictures[a], pictures[b]) << a << " vs " << b;
    // Ё is Е with two dots above it.
    auto firstRow = [&](const std::vector<uint32_t>& picture) {
        auto it = std::find_if(picture.begin(), picture.end(), [](uint32_t p) { return p != 0; });
        return int(it - picture.begin()) / width_;
    };
    EXPECT_LT(firstRow(pictures[5]), firstRow(pictures[6]));
    // Letters that Cyrillic shares with Latin look alike: А, Р, с, о.
    EXPECT_EQ(Draw('A'), Draw(0xC0));
    EXPECT_EQ(Draw('P'), Draw(0xD0));
    EXPECT_EQ(Draw('c'), Draw(0xF1));
    EXPECT_EQ(Draw('o'), Draw(0xEE));
    // A string of these bytes is measured by the same glyphs.
    const std::string word = "\xCF\xF0\xE8\xE2\xE5\xF2"; // Привет
    EXPECT_EQ(Extent(word).cx, Extent("\xCF").cx + Extent("\xF0").cx + Extent("\xE8").cx + Extent("\xE2").cx +
                                   Extent("\xE5").cx + Extent("\xF2").cx);
    EXPECT_NE(Extent("\xCF").cx, Extent("\xE8").cx);
}

TEST(Gdi, ObjectsAndDeviceContexts) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, dc);
    EXPECT_EQ(96, GetDeviceCaps(dc, LOGPIXELSY));
    // "Comic Sans MS" need only be created: some installed face stands in.
    HFONT menu = CreateFontA(-40, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                             ANTIALIASED_QUALITY, VARIABLE_PITCH, "Comic Sans MS");
    ASSERT_NE(nullptr, menu);
    HGDIOBJ old = SelectObject(dc, menu);
    ASSERT_NE(nullptr, old);
    EXPECT_FALSE(DeleteObject(menu)) << "still selected";
    EXPECT_EQ(menu, SelectObject(dc, old));
    EXPECT_TRUE(DeleteObject(menu));
    EXPECT_FALSE(DeleteObject(menu)) << "already deleted";
    EXPECT_EQ(nullptr, SelectObject(dc, menu));

    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(nullptr, CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) << "32-bit only";
    EXPECT_EQ(nullptr, bits);
    info.bmiHeader.biBitCount = 32;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, bitmap);
    EXPECT_TRUE(std::all_of(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + 256,
                            [](uint32_t p) { return p == 0; }));
    HDC other = CreateCompatibleDC(dc);
    old = SelectObject(dc, bitmap);
    EXPECT_EQ(nullptr, SelectObject(other, bitmap)) << "a bitmap lives in one DC at a time";
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(bitmap)) << "free once its DC is gone";
    EXPECT_FALSE(DeleteDC(dc));
    SIZE size;
    EXPECT_FALSE(GetTextExtentPoint32A(dc, "x", 1, &size));
}
