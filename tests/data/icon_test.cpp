// The window's icon (resource 107) beside the game, read the way the window
// reads it: a 64 × 64 picture whose rounded corners are see-through.
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <string>

TEST(Icon, TheWindowsIconReadsWithItsTransparency) {
    const std::string path = std::string(KORVANEL_GAME_DIR) + "/icon_107.bmp";
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    ASSERT_NE(nullptr, loaded) << SDL_GetError();
    // Conversion to RGBA32 fixes the bytes in memory as r, g, b, a whatever layout the file had,
    // which pixel() relies on. The loaded surface is freed before the result is checked, so a
    // failed conversion still releases it.
    SDL_Surface* icon = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(64, icon->w);
    EXPECT_EQ(64, icon->h);
    auto pixel = [&](int x, int y) {
        // Rows lie pitch bytes apart, which may be more than 4 * w, so y steps by pitch.
        const auto* p = static_cast<const Uint8*>(icon->pixels) + y * icon->pitch + x * 4;
        return SDL_Color{p[0], p[1], p[2], p[3]};
    };
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(0, pixel(x, y).a) << "a corner outside the rounded tile";
    }
    std::set<Uint32> colours;
    // Columns and rows 8 to 55 keep clear of the rounded rim.
    for (int y = 8; y < 56; ++y)
        for (int x = 8; x < 56; ++x) {
            SDL_Color c = pixel(x, y);
            EXPECT_EQ(255, c.a) << "the tile is opaque at " << x << "," << y;
            // Alpha is left out of the packed value.
            colours.insert(Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 200u) << "a picture, not a flat tile";
    SDL_FreeSurface(icon);
}
