// Full-screen art and logos: the intro picture, the menu background, the two
// splash pictures, the team's and the project's logos. Titles are painted
// from the installed free fonts in the game's own words.
#include <cmath>

#include "noise.h"
#include "pictures.h"

namespace {

constexpr float kPi = 3.14159265f;

const TextStyle kTitle{Hex(0xFFFFFF), Hex(0x7AC8FF), Hex(0x0A1430), 4.0f, Hex(0x000000, 0.7f), 4, 6, 4, Hex(0x3AA0FF, 0.55f), 10};
const TextStyle kCaption{Hex(0xFFF4D8), Hex(0xFFC060), Hex(0x1A0E04), 2.0f, Hex(0x000000, 0.6f), 2, 3, 2, Hex(0, 0), 0};
const TextStyle kQuiet{Hex(0xD8E8FF), Hex(0xA0B8D8), Hex(0x0A1020), 1.5f, Hex(0x000000, 0.5f), 1, 2, 1, Hex(0, 0), 0};

// Covers the picture with a sky, scaled to the wider side.
void Backdrop(Canvas& c, int episode, bool feature, float dy = 0) {
    Canvas sky = PaintSky(episode, feature, 1024);
    float side = static_cast<float>(std::max(c.Width(), c.Height()));
    c.Draw(sky, (c.Width() - side) * 0.5f, (c.Height() - side) * 0.5f + dy, side, side);
}

void Darken(Canvas& c, const std::function<float(float, float)>& amount) {
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) c.Blend(x, y, Hex(0x02040A), Clamp01(amount(x + 0.5f, y + 0.5f)));
}

// A glossy block seen slightly from above: front face, lit top, dark side.
void Block(Canvas& c, float x, float y, float w, float h, unsigned colour) {
    const Rgba base = Hex(colour);
    float depth = h * 0.35f;
    std::vector<std::pair<float, float>> top = {{x, y}, {x + depth, y - depth}, {x + w + depth, y - depth}, {x + w, y}};
    std::vector<std::pair<float, float>> side = {{x + w, y}, {x + w + depth, y - depth}, {x + w + depth, y + h - depth}, {x + w, y + h}};
    int x0 = static_cast<int>(x) - 2, y0 = static_cast<int>(y - depth) - 2, x1 = static_cast<int>(x + w + depth) + 3,
        y1 = static_cast<int>(y + h) + 3;
    c.FillSdf(x0, y0, x1, y1, [&](float px, float py) { return SdPolygon(px, py, top); },
              [&](float, float) { return Mix(base, Hex(0xFFFFFF), 0.45f); });
    c.FillSdf(x0, y0, x1, y1, [&](float px, float py) { return SdPolygon(px, py, side); },
              [&](float, float) { return Scale(base, 0.45f); });
    c.FillSdf(x0, y0, x1, y1, [&](float px, float py) { return SdRoundBox(px, py, x + w * 0.5f, y + h * 0.5f, w * 0.5f, h * 0.5f, h * 0.12f); },
              [&](float, float py) { return Mix(Mix(base, Hex(0xFFFFFF), 0.2f), Scale(base, 0.6f), Clamp01((py - y) / h)); });
    c.FillSdf(x0, y0, x1, y1,
              [&](float px, float py) { return SdRoundBox(px, py, x + w * 0.5f, y + h * 0.28f, w * 0.42f, h * 0.1f, h * 0.08f); },
              [](float, float) { return Hex(0xFFFFFF, 0.35f); });
}

// A glowing ball with a fading trail behind it.
void Ball(Canvas& c, float x, float y, float r, float trailX, float trailY) {
    for (int i = 24; i >= 1; --i) {
        float t = i / 24.0f;
        float cx = x + trailX * t, cy = y + trailY * t, rr = r * (1 - t * 0.6f);
        c.GlowSdf(static_cast<int>(cx - rr * 4), static_cast<int>(cy - rr * 4), static_cast<int>(cx + rr * 4), static_cast<int>(cy + rr * 4),
                  [&](float px, float py) { return SdCircle(px, py, cx, cy, rr * 0.3f); }, Hex(0x60C0FF), rr * 2.5f, 0.12f * (1 - t));
    }
    c.GlowSdf(static_cast<int>(x - r * 5), static_cast<int>(y - r * 5), static_cast<int>(x + r * 5), static_cast<int>(y + r * 5),
              [&](float px, float py) { return SdCircle(px, py, x, y, r); }, Hex(0x80D8FF), r * 4, 0.6f);
    c.FillSdf(static_cast<int>(x - r) - 2, static_cast<int>(y - r) - 2, static_cast<int>(x + r) + 3, static_cast<int>(y + r) + 3,
              [&](float px, float py) { return SdCircle(px, py, x, y, r); }, [&](float px, float py) {
                  float l = Clamp01(1 - std::hypot(px - (x - r * 0.35f), py - (y - r * 0.35f)) / (r * 1.5f));
                  return Mix(Hex(0x1848B0), Hex(0xF0FAFF), l * l);
              });
}

// A receding floor grid from the horizon to the bottom edge.
void FloorGrid(Canvas& c, float horizon, const Rgba& colour, float strength) {
    const float cx = c.Width() * 0.5f;
    for (int y = static_cast<int>(horizon) + 1; y < c.Height(); ++y) {
        float depth = (y - horizon) / (c.Height() - horizon);  // 0 far .. 1 near
        float z = 1.0f / std::max(depth, 0.02f);
        float rowLine = std::fabs(std::fmod(z * 4.0f, 1.0f) - 0.5f) * 2;  // 1 on a line
        for (int x = 0; x < c.Width(); ++x) {
            float wx = (x + 0.5f - cx) / (depth * c.Width()) * 12.0f;
            float colLine = std::fabs(std::fmod(std::fabs(wx), 1.0f) - 0.5f) * 2;
            float line = std::max(Smooth(0.9f, 1.0f, rowLine), Smooth(1.0f - 0.08f / std::max(depth, 0.1f), 1.0f, colLine));
            float fade = Smooth(0.0f, 0.5f, depth);
            c.Blend(x, y, colour, line * strength * fade);
        }
    }
}

// The project's emblem: a hexagon ring around a K built from bars.
void Emblem(Canvas& c, float cx, float cy, float r) {
    std::vector<std::pair<float, float>> hex;
    for (int i = 0; i < 6; ++i) hex.push_back({cx + r * std::cos(kPi / 3 * i + kPi / 6), cy + r * std::sin(kPi / 3 * i + kPi / 6)});
    auto ring = [&](float x, float y) { return std::fabs(SdPolygon(x, y, hex) + r * 0.07f) - r * 0.07f; };
    int x0 = static_cast<int>(cx - r * 1.6f), y0 = static_cast<int>(cy - r * 1.6f), x1 = static_cast<int>(cx + r * 1.6f),
        y1 = static_cast<int>(cy + r * 1.6f);
    c.GlowSdf(x0, y0, x1, y1, ring, Hex(0x40B0FF), r * 0.5f, 0.5f);
    c.FillSdf(x0, y0, x1, y1, [&](float x, float y) { return SdPolygon(x, y, hex) + r * 0.14f; },
              [&](float, float y) { return Mix(Hex(0x1A3A6A, 0.9f), Hex(0x081428, 0.9f), Clamp01((y - cy + r) / (2 * r))); });
    c.FillSdf(x0, y0, x1, y1, ring, [&](float, float y) { return Mix(Hex(0xE8F6FF), Hex(0x4AA0E0), Clamp01((y - cy + r) / (2 * r))); });
    float s = r * 0.5f;
    auto k = [&](float x, float y) {
        float stem = SdRoundBox(x, y, cx - s * 0.55f, cy, s * 0.17f, s, s * 0.05f);
        float upper = SdSegment(x, y, cx - s * 0.35f, cy + s * 0.05f, cx + s * 0.65f, cy - s * 0.95f) - s * 0.16f;
        float lower = SdSegment(x, y, cx - s * 0.1f, cy - s * 0.1f, cx + s * 0.7f, cy + s * 0.95f) - s * 0.16f;
        return std::min(stem, std::min(upper, lower));
    };
    c.FillSdf(x0, y0, x1, y1, k, [&](float, float y) { return Mix(Hex(0xFFF0C8), Hex(0xFFA830), Clamp01((y - cy + s) / (2 * s))); });
}

Canvas Intro(const Fonts& f) {
    Canvas c(1024, 768);
    Backdrop(c, 0, true, -180);
    FloorGrid(c, 470, Hex(0x50C8FF), 0.55f);
    Darken(c, [](float, float y) { return Smooth(470, 560, y) * 0.25f; });
    const unsigned colours[] = {0xE04040, 0xF0A030, 0xF0E040, 0x40D070, 0x40A0F0, 0xA060E0};
    for (int row = 0; row < 4; ++row) {
        float depth = 0.45f + row * 0.14f;
        float y = 470 + depth * depth * 260, bw = 84 * depth, bh = 30 * depth;
        int count = 9 - row;
        float start = 512 - count * bw * 0.5f - (count - 1) * 4 * depth * 0.5f;
        for (int i = 0; i < count; ++i)
            if (Hash(row, i, 0, 301) % 5 != 0)
                Block(c, start + i * (bw + 4 * depth), y, bw, bh, colours[(row + i) % 6]);
    }
    Ball(c, 760, 470, 15, 130, 120);
    DrawText(c, *f.sansBold, "KORVANEL", 138, 512, 215, 0, kTitle, 6);
    DrawText(c, *f.sansBold, "BREAK THROUGH FIVE WORLDS", 30, 512, 268, 0, kCaption, 3);
    // the prompt blinks over the bottom centre: keep it dark and quiet there
    Darken(c, [](float x, float y) { return Smooth(640, 700, y) * (0.55f + 0.3f * (1 - Smooth(0, 380, std::fabs(x - 512)))); });
    return c;
}

Canvas MenuBackground(const Fonts& f) {
    Canvas c(1024, 768);
    Backdrop(c, 4, false);
    FloorGrid(c, 560, Hex(0xA070FF), 0.35f);
    // floating blocks at both sides, away from the menu column
    const unsigned colours[] = {0xE04848, 0xF0A030, 0x48C878, 0x4898F0, 0xB068E0};
    Sequence seq(401);
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 9; ++i) {
            float x = side == 0 ? seq.Range(30, 200) : seq.Range(790, 950);
            float y = seq.Range(300, 640), s = seq.Range(0.6f, 1.15f);
            Block(c, x, y, 70 * s, 26 * s, colours[(i + side * 2) % 5]);
        }
    // The menu column stays calm and dark from just under the title down:
    // the page titles and headers stand at y 195..280 (the pause title, the
    // high-score and info headers, the credits with the team's logo), so the
    // title and its caption keep above y 160.
    Darken(c, [](float x, float y) { return (1 - Smooth(180, 300, std::fabs(x - 512))) * Smooth(150, 230, y) * 0.55f; });
    DrawText(c, *f.sansBold, "KORVANEL", 84, 512, 110, 0, kTitle, 4);
    DrawText(c, *f.sansBold, "THE BRICK FRONTIER", 19, 512, 146, 0, kCaption, 3);
    Darken(c, [](float x, float y) { return Smooth(660, 740, y) * (x < 260 || x > 820 ? 0.4f : 0.2f); });
    return c;
}

Canvas Publisher(const Fonts& f) {
    Canvas c(800, 600);
    c.Shade([](float x, float y) {
        float r = std::hypot(x - 400, y - 260) / 500;
        return Mix(Hex(0x14284A), Hex(0x04060E), Clamp01(r));
    });
    Emblem(c, 400, 250, 120);
    DrawText(c, *f.sansBold, "KORVANEL PROJECT", 46, 400, 450, 0, kQuiet, 4);
    DrawText(c, *f.serifBold, "presents", 26, 400, 500, 0, kCaption, 1);
    return c;
}

Canvas PublisherLogo(const Fonts& f) {
    Canvas c(256, 200);
    Emblem(c, 128, 66, 52);
    DrawText(c, *f.sansBold, "KORVANEL", 30, 128, 158, 0, kQuiet, 1);
    DrawText(c, *f.sansBold, "PROJECT", 20, 128, 186, 0, kCaption, 4);
    return c;
}

Canvas StudioLogo(const Fonts& f) {
    Canvas c(250, 120);
    c.Shade([](float x, float y) { return Mix(Hex(0x1C3460), Hex(0x0A1228), Clamp01(y / 120 + std::fabs(x - 125) / 600)); });
    c.FillSdf(0, 0, 250, 120, [](float x, float y) { return std::fabs(SdRoundBox(x, y, 125, 60, 122, 57, 10)) - 1.2f; },
              [](float, float) { return Hex(0x7AB8F0); });
    const unsigned colours[] = {0xE04848, 0xF0A030, 0xF0E040, 0x48C878, 0x4898F0};
    for (int i = 0; i < 5; ++i) Block(c, 52 + i * 30, 24, 26, 11, colours[i]);
    DrawText(c, *f.sansBold, "KORVANEL TEAM", 25, 125, 78, 0, kQuiet, 1);
    DrawText(c, *f.sans, "game design and code", 14, 125, 100, 0, kCaption, 0);
    return c;
}

Canvas SplashTeam(const Fonts& f) {
    Canvas c(1024, 768);
    c.Shade([](float x, float y) {
        float r = std::hypot(x - 512, y - 330) / 640;
        return Mix(Hex(0x102040), Hex(0x03050C), Clamp01(r));
    });
    Emblem(c, 512, 320, 150);
    DrawText(c, *f.sansBold, "A KORVANEL PROJECT GAME", 44, 512, 560, 0, kQuiet, 3);
    DrawText(c, *f.sans, "made with free tools and free fonts", 22, 512, 606, 0, kCaption, 1);
    return c;
}

Canvas SplashTitle(const Fonts& f) {
    Canvas c(1024, 768);
    Backdrop(c, 1, true, 120);
    Darken(c, [](float, float y) { return 0.25f + 0.3f * (1 - Smooth(0, 400, y)); });
    const unsigned colours[] = {0xE04848, 0xF0A030, 0xF0E040, 0x48C878, 0x4898F0, 0xB068E0};
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 10; ++i)
            if (Hash(row, i, 0, 501) % 4 != 0) Block(c, 152 + i * 74, 470 + row * 40, 66, 26, colours[(i + row) % 6]);
    Ball(c, 512, 640, 14, -110, 90);
    DrawText(c, *f.sansBold, "KORVANEL", 150, 512, 300, 0, kTitle, 6);
    DrawText(c, *f.sansBold, "FIVE WORLDS TO BREAK THROUGH", 30, 512, 360, 0, kCaption, 3);
    return c;
}

}  // namespace

void AddArtPictures(std::vector<Picture>& out, const Fonts& fonts) {
    const std::string t = "graphics/textures/";
    out.push_back({t + "intro.jpg", Intro(fonts)});
    out.push_back({t + "background.jpg", MenuBackground(fonts)});
    out.push_back({t + "publisher.jpg", Publisher(fonts)});
    out.push_back({t + "logo publisher.png", PublisherLogo(fonts)});
    out.push_back({t + "logo studio.jpg", StudioLogo(fonts)});
    out.push_back({"fsdata/splash1.jpg", SplashTitle(fonts)});
    out.push_back({"fsdata/splash2.jpg", SplashTeam(fonts)});
}
