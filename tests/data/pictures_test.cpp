// The painted textures, pictures and bitmap fonts of the game folder, read
// back with libpng and libjpeg as the texture loader reads them.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/glyph_tables.h"

// jpeglib.h needs FILE and size_t declared before it
#include <jpeglib.h>
#include <png.h>

namespace {

const std::string kGame = KORVANEL_GAME_DIR;
const std::string kTextures = kGame + "/graphics/textures/";

struct Pixels {
    bool ok = false;
    std::string problem;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // 4 bytes a pixel, JPEGs get alpha 255
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Pixels ReadPng(const std::string& path) {
    Pixels p;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        p.problem = "missing";
        return p;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        p.ok = false;
        p.problem = "does not decode";
        return p;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    png_uint_32 w, h;
    int depth, colour, interlace;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth != 8 || interlace != PNG_INTERLACE_NONE || (colour != PNG_COLOR_TYPE_RGBA && colour != PNG_COLOR_TYPE_RGB)) {
        p.problem = "not 8-bit non-interlaced RGB(A)";
    } else {
        if (colour == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(png, info);
        p.width = static_cast<int>(w);
        p.height = static_cast<int>(h);
        p.rgba.resize(static_cast<size_t>(w) * h * 4);
        std::vector<png_bytep> rows(h);
        for (png_uint_32 y = 0; y < h; ++y) rows[y] = &p.rgba[static_cast<size_t>(y) * w * 4];
        png_read_image(png, rows.data());
        p.ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return p;
}

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

Pixels ReadJpeg(const std::string& path) {
    Pixels p;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        p.problem = "missing";
        return p;
    }
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        p.ok = false;
        p.problem = "does not decode";
        return p;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.progressive_mode) p.problem = "progressive";
    p.width = static_cast<int>(cinfo.output_width);
    p.height = static_cast<int>(cinfo.output_height);
    p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
    std::vector<unsigned char> row(static_cast<size_t>(p.width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rp = row.data();
        jpeg_read_scanlines(&cinfo, &rp, 1);
        for (int x = 0; x < p.width; ++x) {
            unsigned char* o = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            o[0] = row[x * 3];
            o[1] = row[x * 3 + 1];
            o[2] = row[x * 3 + 2];
            o[3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    p.ok = p.problem.empty();
    return p;
}

Pixels Read(const std::string& path) {
    return path.compare(path.size() - 4, 4, ".jpg") == 0 ? ReadJpeg(path) : ReadPng(path);
}

bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Every picture of the game folder with the size its drawing relies on
// (0 = free) and whether it is used in 3D (power-of-two sides).
struct Expected {
    std::string path;  // under the game folder
    int width, height;
    bool powerOfTwo;
    int maxHeight = 0;
};

std::vector<Expected> AllPictures() {
    const std::string t = "graphics/textures/";
    std::vector<Expected> list = {
        {t + "font.png", 0, 0, false},          {t + "font_rus.png", 0, 0, false},
        {t + "scrollbar.png", 0, 0, false, 32}, {t + "scroll_pointer.png", 0, 0, false, 58},
        {t + "panel.png", 200, 0, false},       {t + "panel_1.png", 200, 0, false},
        {t + "panel_2.png", 200, 0, false},     {t + "panel_header.png", 200, 0, false},
        {t + "cursor.png", 0, 0, false, 64},    {t + "shadow.png", 0, 0, true},
        {t + "intro.jpg", 1024, 768, false},    {t + "background.jpg", 1024, 768, false},
        {t + "logo publisher.png", 0, 0, false, 230}, {t + "publisher.jpg", 800, 600, false},
        {t + "logo studio.jpg", 0, 0, false, 120},    {t + "LPanel.png", 0, 0, false},
        {t + "LPanel_1.png", 0, 0, false},      {t + "panel_back.png", 0, 0, false, 37},
        {t + "panel_back_1.png", 200, 0, false}, {t + "base.jpg", 0, 0, true},
        {t + "base_1.jpg", 0, 0, true},         {t + "ball.jpg", 0, 0, true},
        {t + "ball_1.jpg", 0, 0, true},         {t + "sprite.png", 0, 0, true},
        {t + "sprite_1.png", 0, 0, true},       {t + "sprite_2.png", 0, 0, true},
        {"fsdata/splash1.jpg", 0, 0, false},    {"fsdata/splash2.jpg", 0, 0, false},
    };
    for (int i = 1; i <= 5; ++i) list.push_back({t + "logo_" + std::to_string(i) + ".png", 200, 150, false});
    list.push_back({t + "plane/plane.jpg", 0, 0, true});
    for (int i = 1; i <= 11; ++i) list.push_back({t + "plane/plane_" + std::to_string(i) + ".jpg", 0, 0, true});
    for (int i = 1; i <= 10; ++i) list.push_back({t + "background/" + std::to_string(i) + ".jpg", 0, 0, true});
    return list;
}

}  // namespace

TEST(Pictures, EveryPictureDecodesAtTheSizeItsDrawingUses) {
    const std::vector<Expected> list = AllPictures();
    ASSERT_EQ(55u, list.size());
    for (const Expected& e : list) {
        SCOPED_TRACE(e.path);
        Pixels p = Read(kGame + "/" + e.path);
        ASSERT_TRUE(p.ok) << p.problem;
        if (e.width) {
            EXPECT_EQ(e.width, p.width);
        }
        if (e.height) {
            EXPECT_EQ(e.height, p.height);
        }
        if (e.maxHeight) {
            EXPECT_LE(p.height, e.maxHeight);
        }
        if (e.powerOfTwo) {
            EXPECT_TRUE(PowerOfTwo(p.width)) << p.width;
            EXPECT_TRUE(PowerOfTwo(p.height)) << p.height;
        }
    }
}

// The bank turns every opaque pure-black texel transparent; only the drop
// shadow's rim is meant to vanish that way.
TEST(Pictures, NoOpaqueBlackOutsideTheShadowRim) {
    for (const Expected& e : AllPictures()) {
        if (e.path.find("shadow.png") != std::string::npos) continue;
        SCOPED_TRACE(e.path);
        Pixels p = Read(kGame + "/" + e.path);
        ASSERT_TRUE(p.ok) << p.problem;
        int keyed = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const unsigned char* px = p.At(x, y);
                if (px[3] == 255 && px[0] == 0 && px[1] == 0 && px[2] == 0) ++keyed;
            }
        EXPECT_EQ(0, keyed);
    }
}

TEST(Pictures, SpritesAreWhiteGlowsFadingToTransparentBlack) {
    for (const char* name : {"sprite.png", "sprite_1.png", "sprite_2.png"}) {
        SCOPED_TRACE(name);
        Pixels p = ReadPng(kTextures + name);
        ASSERT_TRUE(p.ok) << p.problem;
        for (int i = 0; i < p.width; ++i)
            for (const unsigned char* px : {p.At(i, 0), p.At(i, p.height - 1), p.At(0, i), p.At(p.width - 1, i)})
                ASSERT_EQ(0, px[0] | px[1] | px[2] | px[3]) << "border pixel " << i;
        EXPECT_GT(p.At(p.width / 2, p.height / 2)[3], 200);
        // colour and alpha fall off together, and the colour is grey so that
        // the particle colour tints it
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const unsigned char* px = p.At(x, y);
                ASSERT_TRUE(px[0] == px[1] && px[1] == px[2] && std::abs(px[0] - px[3]) <= 1) << x << "," << y;
            }
    }
}

TEST(Pictures, ShadowIsOpaqueGreyWhiteInTheMiddleAndBlackAtTheRim) {
    Pixels p = ReadPng(kTextures + "shadow.png");
    ASSERT_TRUE(p.ok) << p.problem;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* px = p.At(x, y);
            ASSERT_TRUE(px[3] == 255 && px[0] == px[1] && px[1] == px[2]) << x << "," << y;
        }
    EXPECT_GE(p.At(p.width / 2, p.height / 2)[0], 245);
    for (const unsigned char* corner : {p.At(0, 0), p.At(p.width - 1, 0), p.At(0, p.height - 1), p.At(p.width - 1, p.height - 1)})
        EXPECT_EQ(0, corner[0]);
    EXPECT_EQ(0, p.At(p.width / 2, 0)[0]);  // the rim keys out all round
}

namespace {
struct FontCase {
    const char* name;
    const GlyphEntry* table;
    int count;
    int right, bottom;      // extent of the cells
    std::string picture;
    std::set<int> unpainted;  // cells this picture leaves to another one
};

std::vector<FontCase> Fonts() {
    return {
        {"english", g_englishGlyphs, kEnglishGlyphCount, 674, 294, kTextures + "font.png", {' '}},
        // digits and '!' always come from the English picture: the Russian
        // '0' and '1' cells show 'з' and 'и', its '!' lies inside 'Я'
        {"russian", g_russianGlyphs, kRussianGlyphCount, 677, 352, kTextures + "font_rus.png", {' ', '0', '1', '!'}},
    };
}
}  // namespace

TEST(GlyphTables, CellsAreWellFormed) {
    for (const FontCase& f : Fonts()) {
        SCOPED_TRACE(f.name);
        std::set<int> codes;
        int right = 0, bottom = 0;
        for (int i = 0; i < f.count; ++i) {
            const GlyphEntry& g = f.table[i];
            EXPECT_EQ(kGlyphHeight, g.height) << i;
            EXPECT_GT(g.width, 0) << i;
            EXPECT_TRUE(codes.insert(g.code).second) << "code " << g.code << " twice: the later cell is never found";
            EXPECT_TRUE(g.code >= -128 && g.code <= 127) << "code " << g.code << " is not a signed byte";
            right = std::max(right, g.left + g.width);
            bottom = std::max(bottom, g.top + g.height);
        }
        EXPECT_EQ(f.right, right);
        EXPECT_EQ(f.bottom, bottom);
        EXPECT_TRUE(codes.count(static_cast<int8_t>(0xA9))) << "copyright sign";
    }
    // the English font has no apostrophe and no bar
    for (int i = 0; i < kEnglishGlyphCount; ++i) {
        EXPECT_NE('\'', g_englishGlyphs[i].code);
        EXPECT_NE('|', g_englishGlyphs[i].code);
    }
    // every Windows-1251 letter, with Ё and ё, is in the Russian table
    std::set<int> russian;
    for (int i = 0; i < kRussianGlyphCount; ++i) russian.insert(g_russianGlyphs[i].code);
    for (int b = 0xC0; b <= 0xFF; ++b) EXPECT_TRUE(russian.count(static_cast<int8_t>(b))) << b;
    EXPECT_TRUE(russian.count(static_cast<int8_t>(0xA8)));
    EXPECT_TRUE(russian.count(static_cast<int8_t>(0xB8)));
    // the two letters stored over the digit cells
    EXPECT_EQ(13, g_russianGlyphs[19].left);
    EXPECT_EQ(static_cast<int8_t>(0xE7), g_russianGlyphs[19].code);
    EXPECT_EQ(46, g_russianGlyphs[20].left);
    EXPECT_EQ(static_cast<int8_t>(0xE8), g_russianGlyphs[20].code);
}

TEST(GlyphTables, EveryCellLiesInItsPictureAndHoldsItsGlyph) {
    for (const FontCase& f : Fonts()) {
        SCOPED_TRACE(f.name);
        Pixels p = ReadPng(f.picture);
        ASSERT_TRUE(p.ok) << p.problem;
        for (int i = 0; i < f.count; ++i) {
            const GlyphEntry& g = f.table[i];
            SCOPED_TRACE("cell of code " + std::to_string(g.code));
            ASSERT_TRUE(g.left >= 0 && g.top >= 0 && g.left + g.width <= p.width && g.top + g.height <= p.height);
            int inked = 0;
            for (int y = g.top; y < g.top + g.height; ++y)
                for (int x = g.left; x < g.left + g.width; ++x) inked += p.At(x, y)[3] > 0;
            if (g.code == ' ') {
                EXPECT_EQ(0, inked) << "the blank draws nothing";
            } else {
                EXPECT_GT(inked, 20);
            }
        }
    }
}

// Neighbouring cells share a few columns; a glyph drawn alone must show no
// sliver of its neighbour, so those columns and everything outside the cells
// stay transparent.
TEST(GlyphTables, InkStaysInsideTheCellItBelongsTo) {
    for (const FontCase& f : Fonts()) {
        SCOPED_TRACE(f.name);
        Pixels p = ReadPng(f.picture);
        ASSERT_TRUE(p.ok) << p.problem;
        std::vector<int> owners(static_cast<size_t>(p.width) * p.height, 0);
        for (int i = 0; i < f.count; ++i) {
            const GlyphEntry& g = f.table[i];
            if (f.unpainted.count(g.code)) continue;
            for (int y = g.top; y < g.top + g.height; ++y)
                for (int x = g.left; x < g.left + g.width; ++x) ++owners[static_cast<size_t>(y) * p.width + x];
        }
        int stray = 0, shared = 0, clipped = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                if (p.At(x, y)[3] == 0) continue;
                int n = owners[static_cast<size_t>(y) * p.width + x];
                stray += n == 0;
                shared += n > 1;
            }
        // rows of cells touch, so ink on a cell's first or last row is a glyph cut off
        for (int i = 0; i < f.count; ++i) {
            const GlyphEntry& g = f.table[i];
            if (f.unpainted.count(g.code)) continue;
            for (int x = g.left; x < g.left + g.width; ++x)
                clipped += (p.At(x, g.top)[3] > 0) + (p.At(x, g.top + g.height - 1)[3] > 0);
        }
        EXPECT_EQ(0, stray) << "inked pixels outside every cell";
        EXPECT_EQ(0, shared) << "inked pixels in columns two cells share";
        EXPECT_EQ(0, clipped) << "inked pixels on the first or last row of a cell";
    }
}

namespace {
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

// Same sources, same bytes: painting again gives the files of the game folder.
// The page titles and headers over the menu background (the pause title, the
// high-score and info headers, the credits and the team's logo) stand in the
// band y 185..290 of the middle; the picture keeps its own title and caption
// above it, so no bright ink of the picture shows through the texts.
TEST(Pictures, MenuBackgroundLeavesTheTitleBandQuiet) {
    const Pixels p = ReadJpeg(kTextures + "background.jpg");
    ASSERT_TRUE(p.ok) << p.problem;
    int bright = 0, total = 0;
    for (int y = 185; y < 290; ++y)
        for (int x = 300; x < 724; ++x, ++total) {
            const unsigned char* c = p.At(x, y);
            if (0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2] > 158) ++bright;  // stars only, a few pixels
        }
    EXPECT_LT(bright * 1000, total) << bright << " bright pixels";
}

TEST(Pictures, PaintingAgainGivesTheSameBytes) {
    const std::string again = std::string(KORVANEL_BINARY_DIR) + "/pictures_again";
    const std::string command = "rm -rf '" + again + "' && '" + std::string(KORVANEL_BINARY_DIR) +
                                "/tools/korvanel_textures' '" + again + "' '" + again + "/contact'";
    ASSERT_EQ(0, std::system(command.c_str()));
    std::vector<std::string> paths;
    for (const Expected& e : AllPictures()) paths.push_back(e.path);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::string first = Slurp(kGame + "/" + path), second = Slurp(again + "/" + path);
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first == second);
    }
    std::system(("rm -rf '" + again + "'").c_str());
}

// A glyph's cell width is its pen advance, so the columns of the cell that
// show no ink are the space it leaves beside its neighbours in a word: the
// same few pixels for every glyph, neither a gap ("Нас т ройки") nor a touch.
TEST(GlyphTables, EachAdvanceFitsTheGlyphDrawnInItsCell) {
    constexpr int kSeen = 64;                      // alpha a player sees
    constexpr int kFewestSpace = 2, kMostSpace = 8;  // both sides together
    for (const FontCase& f : Fonts()) {
        SCOPED_TRACE(f.name);
        Pixels p = ReadPng(f.picture);
        ASSERT_TRUE(p.ok) << p.problem;
        for (int i = 0; i < f.count; ++i) {
            const GlyphEntry& g = f.table[i];
            if (f.unpainted.count(g.code)) continue;
            SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << (g.code & 0xFF) << std::dec << ", advance "
                                            << g.width);
            int first = -1, last = -1;
            for (int x = g.left; x < g.left + g.width; ++x)
                for (int y = g.top; y < g.top + g.height; ++y)
                    if (p.At(x, y)[3] >= kSeen) {
                        if (first < 0) first = x;
                        last = x;
                        break;
                    }
            ASSERT_GE(first, 0) << "nothing drawn";
            const int space = g.width - (last - first + 1);
            EXPECT_GE(space, kFewestSpace) << "drawn " << last - first + 1;
            EXPECT_LE(space, kMostSpace) << "drawn " << last - first + 1;
        }
    }
}
