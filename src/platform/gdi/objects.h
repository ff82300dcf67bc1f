#pragma once
// Inside the platform only: what GDI's handles point at.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi/cp1251.h"

struct GdiObject {
    enum Kind { FONT, BITMAP } kind;
    bool stock = false; // never deleted
    int selections = 0; // DCs it is selected into
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
};

struct GdiBitmap : GdiObject {
    GdiBitmap() : GdiObject(BITMAP) {}
    LONG width = 0, height = 0;
    bool topDown = true;
    std::vector<uint32_t> pixels; // row-major as the DIB lays them out in memory
    // The pixel at (x, y) with y counted from the top.
    uint32_t& At(LONG x, LONG y) {
        return pixels[size_t(topDown ? y : height - 1 - y) * size_t(width) + size_t(x)];
    }
};

struct GdiFont : GdiObject {
    GdiFont() : GdiObject(FONT) {}
    ~GdiFont() override;
    FT_Face face = nullptr;
    std::string family; // what the face name resolved to
    int em = 0;         // pixels per em
    int ascent = 0;     // pixels above the baseline in the cell
    int cellHeight = 0; // ascent + descent
    // The advance of one Windows-1251 byte, in whole pixels.
    int Advance(unsigned char c) const;
};

struct HDC__ {
    GdiBitmap* bitmap;
    GdiFont* font;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int mapMode = MM_TEXT;
};

bool Gdi_IsDc(HDC dc);
GdiObject* Gdi_Object(HGDIOBJ handle); // null for anything that is not a live object

// Creates a font from a face name; null when no font file can be opened.
GdiFont* Gdi_NewFont(int height, int weight, bool italic, const char* faceName);

