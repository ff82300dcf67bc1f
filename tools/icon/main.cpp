// Paints the game's icon: a ball flying off a paddle into a wall of bricks,
// on a rounded night-blue tile. Written as a 32-bit BMP with straight alpha
// (what the window reads as icon resource 107) and, larger, as a PNG for review.
// Usage: korvanel_icon <icon.bmp> <review.png>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "canvas.h"

namespace {

constexpr int kIconSize = 64;
constexpr int kPaintSize = 256; // painted large, then shrunk with a box filter

Canvas PaintIcon() {
    const float s = kPaintSize, c = s * 0.5f;
    Canvas tile(kPaintSize, kPaintSize);
    auto body = [&](float x, float y) { return SdRoundBox(x, y, c, c, c - 6, c - 6, 46); };
    tile.FillSdf(0, 0, kPaintSize, kPaintSize, body,
                 [&](float, float y) { return Mix(Hex(0x1A3D78), Hex(0x070C22), y / s); });
    // bricks: three rows that narrow towards the far edge, as the field is seen
    const unsigned rowColours[3] = {0x4FC7FF, 0xFFB23C, 0xFF4A5E};
    for (int row = 0; row < 3; ++row) {
        const float top = 40 + row * 30.0f, height = 22;
        const float halfRow = 70 + row * 10.0f; // half the row's width
        const int bricks = 4;
        const float gap = 6, brickW = (2 * halfRow - (bricks - 1) * gap) / bricks;
        for (int b = 0; b < bricks; ++b) {
            if (row == 2 && b == 1) continue; // the brick the ball has just broken
            const float left = c - halfRow + b * (brickW + gap);
            auto brick = [&](float x, float y) {
                return SdRoundBox(x, y, left + brickW * 0.5f, top + height * 0.5f, brickW * 0.5f,
                                  height * 0.5f, 5);
            };
            const Rgba colour = Hex(rowColours[row]);
            tile.FillSdf(0, 0, kPaintSize, kPaintSize, brick, [&](float, float y) {
                return Mix(colour, Scale(colour, 0.6f), (y - top) / height);
            });
            auto gloss = [&](float x, float y) {
                return std::max(brick(x, y) + 3.0f, y - (top + height * 0.4f));
            };
            tile.FillSdf(0, 0, kPaintSize, kPaintSize, gloss,
                         [](float, float) { return Hex(0xFFFFFF, 0.35f); });
        }
    }
    // the ball with its glow and a short trail back towards the paddle
    const float ballX = 104, ballY = 150, ballR = 15;
    for (int i = 1; i <= 4; ++i) {
        const float t = i / 4.0f;
        tile.FillSdf(
            0, 0, kPaintSize, kPaintSize,
            [&](float x, float y) {
                return SdCircle(x, y, ballX + 14 * i, ballY + 14 * i, ballR * (1 - 0.18f * i));
            },
            [&](float, float) { return Hex(0x7FE0FF, 0.45f * (1 - t) + 0.05f); });
    }
    auto ball = [&](float x, float y) { return SdCircle(x, y, ballX, ballY, ballR); };
    tile.GlowSdf(0, 0, kPaintSize, kPaintSize, ball, Hex(0x8FE8FF), 26, 0.7f);
    tile.FillSdf(0, 0, kPaintSize, kPaintSize, ball, [&](float x, float y) {
        return Mix(Hex(0xFFFFFF), Hex(0x39A8E8),
                   Clamp01(std::hypot(x - ballX + 5, y - ballY + 5) / (ballR * 1.6f)));
    });
    // the paddle: a silver capsule with an amber core
    auto paddle = [&](float x, float y) { return SdRoundBox(x, y, 150, 206, 56, 12, 12); };
    tile.FillSdf(0, 0, kPaintSize, kPaintSize, paddle,
                 [&](float, float y) { return Mix(Hex(0xF2F6FF), Hex(0x7A88A8), (y - 194) / 24.0f); });
    tile.FillSdf(
        0, 0, kPaintSize, kPaintSize, [&](float x, float y) { return SdRoundBox(x, y, 150, 206, 20, 5, 5); },
        [](float, float) { return Hex(0xFFB23C); });
    // a bright rim just inside the tile's outline
    tile.FillSdf(
        0, 0, kPaintSize, kPaintSize, [&](float x, float y) { return std::fabs(body(x, y) + 4.0f) - 2.5f; },
        [&](float, float y) { return Mix(Hex(0x9FD4FF), Hex(0x3A6EB8), y / s); });
    return tile;
}

unsigned char Byte(float v) {
    return static_cast<unsigned char>(std::lround(Clamp01(v) * 255.0f));
}

void Put16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A bottom-up 32-bit BMP with a version 4 header, whose bit fields name the
// alpha byte, so readers keep the transparency.
bool SaveBmp(const Canvas& picture, const std::string& path) {
    constexpr uint32_t kFileHeader = 14, kInfoHeader = 108, kBitFields = 3;
    const uint32_t w = static_cast<uint32_t>(picture.Width()), h = static_cast<uint32_t>(picture.Height());
    const uint32_t pixelBytes = w * h * 4;
    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, kFileHeader + kInfoHeader + pixelBytes);
    Put32(out, 0);
    Put32(out, kFileHeader + kInfoHeader);
    Put32(out, kInfoHeader);
    Put32(out, w);
    Put32(out, h); // positive: the last row comes first
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, kBitFields);
    Put32(out, pixelBytes);
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0x00FF0000); // red, green, blue and alpha masks
    Put32(out, 0x0000FF00);
    Put32(out, 0x000000FF);
    Put32(out, 0xFF000000);
    Put32(out, 0x73524742);                   // 'sRGB'
    out.resize(kFileHeader + kInfoHeader, 0); // end points and gamma unused
    for (uint32_t row = h; row-- > 0;)
        for (uint32_t x = 0; x < w; ++x) {
            const Rgba& p = picture.At(static_cast<int>(x), static_cast<int>(row));
            const unsigned char a = Byte(p.a);
            out.push_back(a ? Byte(p.b) : 0);
            out.push_back(a ? Byte(p.g) : 0);
            out.push_back(a ? Byte(p.r) : 0);
            out.push_back(a);
        }
    if (!MakeParentDirs(path)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <icon.bmp> <review.png>\n", argv[0]);
        return 2;
    }
    const Canvas large = PaintIcon();
    Canvas icon(kIconSize, kIconSize);
    icon.Draw(large, 0, 0, kIconSize, kIconSize);
    if (!SaveBmp(icon, argv[1])) {
        std::fprintf(stderr, "korvanel_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    if (!large.SavePng(argv[2], true)) {
        std::fprintf(stderr, "korvanel_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
