#include "platform/gdi/objects.h"
#include <fontconfig/fontconfig.h>
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>

namespace {
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) return static_cast<FT_Library>(nullptr);
        // GDI runs a TrueType font's own hinting and advances each character
        // by its hinted width; FreeType's newer interpreter keeps the unhinted
        // widths, which makes Times New Roman about 4% wider at 14 points.
        FT_UInt classic = TT_INTERPRETER_VERSION_35;
        FT_Property_Set(lib, "truetype", "interpreter-version", &classic);
        return lib;
    }();
    return library;
}

// The installed font file that fontconfig offers for a Windows face name:
// metric-compatible stand-ins ("Times New Roman" is Liberation Serif) where
// the system knows them.
bool FindFontFile(const char* faceName, int weight, bool italic, std::string& file, int& index,
                  std::string& family) {
    if (!FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(faceName && *faceName ? faceName : "Arial"));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight >= FW_SEMIBOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    FcChar8* name = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
            family = reinterpret_cast<const char*>(name);
    }
    FcPatternDestroy(match);
    return found;
}

constexpr int kDefaultCellHeight = 16; // a height of 0 asks for the default size
} // namespace

GdiFont::~GdiFont() {
    if (face) FT_Done_Face(face);
}

int GdiFont::Advance(unsigned char c) const {
    if (FT_Load_Char(face, Gdi_Cp1251ToUnicode(c), FT_LOAD_TARGET_NORMAL) != 0) return 0;
    return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

GdiFont* Gdi_NewFont(int height, int weight, bool italic, const char* faceName) {
    std::string file, family;
    int index = 0;
    if (!Library() || !FindFontFile(faceName, weight, italic, file, index, family)) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), file.c_str(), index, &face) != 0) {
        std::fprintf(stderr, "GDI: cannot open the font %s\n", file.c_str());
        return nullptr;
    }
    // The cell is the font's Windows ascent plus descent.
    double upem = face->units_per_EM ? face->units_per_EM : 2048;
    double winAscent = face->ascender, winDescent = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    if (height == 0) height = kDefaultCellHeight;
    int em = height < 0 ? -height : static_cast<int>(std::lround(height * upem / (winAscent + winDescent)));
    if (em < 1) em = 1;
    if (FT_Set_Pixel_Sizes(face, 0, em) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto* font = new GdiFont;
    font->face = face;
    font->family = family;
    font->em = em;
    font->ascent = static_cast<int>(std::lround(winAscent * em / upem));
    font->cellHeight = static_cast<int>(std::lround((winAscent + winDescent) * em / upem));
    return font;
}
