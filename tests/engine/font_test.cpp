// The 2D renderer on the null device: sprite frames, the cursor's pulse, the
// panels and scrollbar, the oscillators, PingPong, glyph lookup and layout,
// and the texture bank's loading with its messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/font_fixture.h"
#include "platform/d3d9_testing.h"
#include "platform/win32_temp_dir.h"
#include "platform/win32_testing.h"

namespace {

class FontTest : public FontDeviceTest {
protected:
    void SetUp() override {
        FontDeviceTest::SetUp();
        ASSERT_TRUE(CreateDevice(D3D9_BACKEND_NULL));
        font.sprite = &recorder;
    }
    void TearDown() override {
        font.DestroyDevice(); // the recorder's Release does nothing, a real sprite is freed
        FontDeviceTest::TearDown();
    }
    CFont font;
    RecordingSprite recorder;
};

bool SameRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
    return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

} // namespace

TEST_F(FontTest, DrawSpriteCutsOneFrameOfASpriteSheet) {
    IDirect3DTexture9* sheet = MakeTexture(256, 128);
    struct Case {
        const char* name;
        float frameWidth, frameHeight;
        int column, row;
        bool whole;
        RECT source;
    };
    const Case cases[] = {
        {"frame (2, 1) of 64 x 32", 64.0f, 32.0f, 2, 1, false, {128, 32, 192, 64}},
        {"frame sizes truncate", 64.9f, 32.7f, 1, 0, false, {64, 0, 128, 32}},
        {"width 0 is the whole texture", 0.0f, 32.0f, 3, 2, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        font.DrawSprite(sheet, 10.0f, 20.0f, 2.0f, 0.5f, 0x80FF0000, c.frameWidth, c.frameHeight, c.column,
                        c.row);
        ASSERT_EQ(1u, recorder.calls.size());
        const RecordingSprite::Call& call = recorder.calls[0];
        EXPECT_EQ(sheet, call.texture);
        EXPECT_TRUE(call.insideBegin);
        EXPECT_EQ(c.whole, call.whole);
        if (!c.whole) {
            EXPECT_TRUE(SameRect(call.source, c.source.left, c.source.top, c.source.right, c.source.bottom));
        }
        EXPECT_FLOAT_EQ(10.0f, call.x);
        EXPECT_FLOAT_EQ(20.0f, call.y);
        EXPECT_FLOAT_EQ(2.0f, call.scaleX);
        EXPECT_FLOAT_EQ(0.5f, call.scaleY);
        EXPECT_EQ(0x80FF0000u, call.colour);
    }
    EXPECT_EQ(recorder.begins, recorder.ends);
}

TEST_F(FontTest, EmptySlotsDrawNothing) {
    font.DrawSprite(nullptr, 0, 0, 1, 1, 0xFFFFFFFF);
    font.DrawPanel(false, 0, 0, 1, 1, 0xFFFFFFFF);
    font.DrawHudPanel(0, 0, 0, 1, 1, 0xFFFFFFFF);
    font.DrawCursor(0, 0, 1, 1, 0xFFFFFFFF);
    font.DrawScrollbar(0, 0, 0, 0, 0xFFFFFFFF, 1, 1);
    EXPECT_TRUE(recorder.calls.empty());
    // No sprite at all (it failed to create): still nothing, and no crash.
    font.sprite = nullptr;
    font.DrawSprite(MakeTexture(8, 8), 0, 0, 1, 1, 0xFFFFFFFF);
}

TEST_F(FontTest, SpriteDrawsReachTheDeviceWithTheirTexture) {
    font.sprite = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(device_, &font.sprite));
    IDirect3DTexture9* panel = MakeTexture(128, 64);
    font.panel = panel;
    font.panel->AddRef(); // the bank releases its own reference
    ASSERT_EQ(D3D_OK, device_->BeginScene());
    font.DrawPanel(false, 0, 0, 1, 1, 0xFFFFFFFF);
    font.DrawPanel(true, 0, 0, 1, 1, 0xFFFFFFFF); // panel1 is empty: nothing
    device_->EndScene();
    const auto& log = D3D9Test_GetDrawLog(device_);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(panel, log[0].textures[0]);
    EXPECT_EQ(2u, log[0].primitiveCount);
}

TEST_F(FontTest, PanelsCursorAndScrollbarTakeTheirSlotsAndPlaces) {
    font.panel = MakeTexture(64, 64);
    font.panel1 = MakeTexture(64, 64);
    font.hudPanel = MakeTexture(64, 64);
    font.cursor = MakeTexture(32, 32);
    font.scrollbar = MakeTexture(256, 32);
    font.scrollPointer = MakeTexture(16, 16);
    for (IDirect3DTexture9* t :
         {font.panel, font.panel1, font.hudPanel, font.cursor, font.scrollbar, font.scrollPointer})
        t->AddRef(); // the bank releases its own reference

    font.DrawPanel(true, 1, 2, 1, 1, 0xFFFFFFFF);
    font.DrawPanel(false, 1, 2, 1, 1, 0xFFFFFFFF);
    font.DrawHudPanel(7, 10, 725, 1.25f, 1, 0xFFFFFFFF);
    ASSERT_EQ(3u, recorder.calls.size());
    EXPECT_EQ(font.panel1, recorder.calls[0].texture);
    EXPECT_EQ(font.panel, recorder.calls[1].texture);
    EXPECT_EQ(font.hudPanel, recorder.calls[2].texture);
    EXPECT_FLOAT_EQ(1.25f, recorder.calls[2].scaleX);

    struct Case {
        const char* name;
        float pulse, x, y, scale;
    };
    const Case cursorCases[] = {
        {"at rest", 1.0f, 100.0f, 200.0f, 1.0f},
        {"fully grown: 2.5 up and left, 1.1 times", 1.1f, 97.5f, 197.5f, 1.1f},
    };
    for (const Case& c : cursorCases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        font.cursorPulse = c.pulse;
        font.DrawCursor(100.0f, 200.0f, 0.5f, 2.0f, 0xFFFFFFFF);
        ASSERT_EQ(1u, recorder.calls.size());
        EXPECT_EQ(font.cursor, recorder.calls[0].texture);
        EXPECT_FLOAT_EQ(c.x, recorder.calls[0].x);
        EXPECT_FLOAT_EQ(c.y, recorder.calls[0].y);
        EXPECT_FLOAT_EQ(0.5f * c.scale, recorder.calls[0].scaleX);
        EXPECT_FLOAT_EQ(2.0f * c.scale, recorder.calls[0].scaleY);
    }

    // The bar centres its texture height on the 58-unit line; both parts rise
    // when the screen is shorter than 768.
    g_app.g_uiScaleY = 0.75f;
    recorder.calls.clear();
    font.DrawScrollbar(300.0f, 100.0f, 420.0f, 0.0f, 0xFF00FF00, 0.8f, 0.75f);
    ASSERT_EQ(2u, recorder.calls.size());
    EXPECT_EQ(font.scrollbar, recorder.calls[0].texture);
    EXPECT_FLOAT_EQ(295.0f, recorder.calls[0].x);
    EXPECT_FLOAT_EQ(100.0f + 13.0f - 4.0f, recorder.calls[0].y);
    EXPECT_EQ(font.scrollPointer, recorder.calls[1].texture);
    EXPECT_FLOAT_EQ(420.0f, recorder.calls[1].x);
    EXPECT_FLOAT_EQ(100.0f + 8.0f - 3.0f, recorder.calls[1].y);
    for (const auto& call : recorder.calls) {
        EXPECT_FLOAT_EQ(0.8f, call.scaleX);
        EXPECT_EQ(0xFF00FF00u, call.colour);
    }
}

// Runs the oscillators in 1 ms steps and reports the bounds each reached and
// the time between two successive visits of its upper bound.
TEST(FontAnimation, OscillatorsBounceBetweenTheirBoundsWithTheirPeriods) {
    struct Case {
        const char* name;
        float CFont::*value;
        bool cursorOn;
        float low, high, period;
    };
    const Case cases[] = {
        {"text alpha", &CFont::textAlpha, false, 150.0f, 255.0f, 0.7f},
        {"text scale", &CFont::textScale, false, 1.0f, 1.2f, 4.0f},
        {"text offset x", &CFont::textOffsetX, false, 0.0f, 15.0f, 6.0f},
        {"text offset y", &CFont::textOffsetY, false, 0.0f, 8.0f, 3.2f},
        {"cursor while highlighted", &CFont::cursorPulse, true, 1.0f, 1.1f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFont font;
        font.cursorPulseOn = c.cursorOn;
        const float dt = 0.001f;
        float low = 1e9f, high = -1e9f;
        std::vector<float> peaks;
        for (int step = 1; step <= 20000; ++step) {
            font.UpdateAnimation(dt);
            const float v = font.*c.value;
            low = std::min(low, v);
            high = std::max(high, v);
            if (v == c.high) peaks.push_back(step * dt);
        }
        EXPECT_FLOAT_EQ(c.low, low);
        EXPECT_FLOAT_EQ(c.high, high);
        ASSERT_GE(peaks.size(), 2u);
        EXPECT_NEAR(c.period, peaks[peaks.size() - 1] - peaks[peaks.size() - 2], 0.005f);
    }
}

TEST(FontAnimation, AlphaStartsAbove255AndTheCursorSettlesWhenLetGo) {
    CFont font;
    EXPECT_FLOAT_EQ(256.0f, font.textAlpha);
    font.UpdateAnimation(0.001f);
    EXPECT_FLOAT_EQ(255.0f, font.textAlpha);
    EXPECT_FLOAT_EQ(-1.0f, font.textAlphaDirection);

    // Highlighted for a while, then let go: it shrinks at 0.2 a second and
    // starts growing afresh next time.
    font.cursorPulseOn = 1;
    font.UpdateAnimation(0.25f); // 1.05, growing
    EXPECT_NEAR(1.05f, font.cursorPulse, 1e-5f);
    font.UpdateAnimation(0.5f); // past 1.1: held there, shrinking
    EXPECT_FLOAT_EQ(1.1f, font.cursorPulse);
    EXPECT_FLOAT_EQ(-1.0f, font.cursorPulseDirection);
    font.cursorPulseOn = 0;
    font.UpdateAnimation(0.25f);
    EXPECT_NEAR(1.05f, font.cursorPulse, 1e-5f);
    font.UpdateAnimation(1.0f);
    EXPECT_FLOAT_EQ(1.0f, font.cursorPulse);
    EXPECT_FLOAT_EQ(1.0f, font.cursorPulseDirection);
}

TEST(FontAnimation, PingPongBouncesTheCallersValue) {
    struct Case {
        const char* name;
        float rate, minimum, maximum, dt, value, factor;
        float expectValue, expectRate;
    };
    const Case cases[] = {
        {"passes the maximum", 1.0f, 0.0f, 1.0f, 0.5f, 0.8f, 1.0f, 1.0f, -1.0f},
        {"passes the minimum", -1.0f, 0.0f, 1.0f, 0.5f, 0.2f, 1.0f, 0.0f, 1.0f},
        {"inside, with the factor", 1.0f, 0.0f, 1.0f, 0.1f, 0.2f, 2.0f, 0.4f, 1.0f},
        {"on the bound is not past it", 1.0f, 0.0f, 1.0f, 0.2f, 0.8f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float rate = c.rate, value = c.value;
        CFont::PingPong(rate, c.minimum, c.maximum, c.dt, value, c.factor);
        EXPECT_NEAR(c.expectValue, value, 1e-6f);
        EXPECT_FLOAT_EQ(c.expectRate, rate);
    }
}

TEST_F(FontTest, TextAdvancesByGlyphWidthsAndSkipsUnknownCharacters) {
    font.fontEnglish = MakeTexture(1024, 512);
    font.fontEnglish->AddRef();
    font.DrawText("A\x7F"
                  "B",
                  100.0f, 50.0f, false, 1.0f, 1.0f, 0xFFFFFFFF);
    ASSERT_EQ(2u, recorder.calls.size());
    EXPECT_FLOAT_EQ(100.0f, recorder.calls[0].x);
    EXPECT_FLOAT_EQ(135.0f, recorder.calls[1].x);
    EXPECT_TRUE(SameRect(recorder.calls[0].source, 520, 62, 555, 120));
    EXPECT_TRUE(SameRect(recorder.calls[1].source, 555, 62, 589, 120));
    EXPECT_FLOAT_EQ(50.0f, recorder.calls[1].y);
    EXPECT_EQ(1, recorder.begins);

    RECT r;
    font.MeasureText("A\x7F"
                     "B",
                     100.0f, 50.0f, false, &r);
    EXPECT_TRUE(SameRect(r, 100, 50, 169, 108));

    // Centred at half scale: the pen starts half the scaled width to the left.
    recorder.calls.clear();
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    font.DrawText("AB", 100.0f, 0.0f, true, 0.5f, 0.5f, 0xFFFFFFFF);
    ASSERT_EQ(2u, recorder.calls.size());
    EXPECT_FLOAT_EQ(100.0f - 69.0f * 0.25f, recorder.calls[0].x);
    EXPECT_FLOAT_EQ(100.0f - 69.0f * 0.25f + 17.5f, recorder.calls[1].x);
    EXPECT_FLOAT_EQ(0.5f, recorder.calls[0].scaleX);

    // The text leaves the stage and blending off for whatever draws next.
    DWORD op = 0, blend = 1;
    device_->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(DWORD(D3DTOP_DISABLE), op);
    EXPECT_EQ(DWORD(FALSE), blend);
    // Glyphs are added onto what lies below, weighted by their alpha, and the
    // factors stay set; the alpha comes from the glyph picture alone.
    DWORD minFilter = 0, magFilter = 0;
    device_->GetSamplerState(0, D3DSAMP_MINFILTER, &minFilter);
    device_->GetSamplerState(0, D3DSAMP_MAGFILTER, &magFilter);
    EXPECT_EQ(DWORD(D3DTEXF_LINEAR), minFilter) << "scaled glyphs are filtered";
    EXPECT_EQ(DWORD(D3DTEXF_LINEAR), magFilter);
    DWORD source = 0, dest = 0, alphaOp = 0, alphaArg = 0;
    device_->GetRenderState(D3DRS_SRCBLEND, &source);
    device_->GetRenderState(D3DRS_DESTBLEND, &dest);
    device_->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp);
    device_->GetTextureStageState(0, D3DTSS_ALPHAARG1, &alphaArg);
    EXPECT_EQ(DWORD(D3DBLEND_SRCALPHA), source);
    EXPECT_EQ(DWORD(D3DBLEND_ONE), dest);
    EXPECT_EQ(DWORD(D3DTOP_SELECTARG1), alphaOp);
    EXPECT_EQ(DWORD(D3DTA_TEXTURE), alphaArg);
}

TEST_F(FontTest, MeasureTextTruncatesTowardsZero) {
    struct Case {
        const char* name;
        const char* text; // "03." is 45 + 33 + 23 = 101 wide
        float x, y;
        bool centred;
        RECT expect;
    };
    const Case cases[] = {
        {"centred 101 at 10", "03.", 10.0f, 0.0f, true, {-40, 0, 60, 58}},
        {"left-aligned at a fraction", "03.", 10.7f, -3.9f, false, {10, -3, 111, 55}},
        {"empty text", "", 5.5f, 1.0f, true, {5, 1, 5, 59}},
        {"only unknown characters", "\x7F\x7F", 5.0f, 0.0f, false, {5, 0, 5, 58}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT r{};
        font.MeasureText(c.text, c.x, c.y, c.centred, &r);
        EXPECT_TRUE(SameRect(r, c.expect.left, c.expect.top, c.expect.right, c.expect.bottom))
            << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    }
}

TEST_F(FontTest, CyrillicComesFromTheRussianFontOnlyInRussian) {
    font.fontEnglish = MakeTexture(1024, 512);
    font.fontRussian = MakeTexture(1024, 512);
    font.fontEnglish->AddRef();
    font.fontRussian->AddRef();
    const char text[] = "\xE0"
                        "1"; // Cyrillic a, then the digit one

    g_app.g_english = 1;
    font.DrawText(text, 0.0f, 0.0f, false, 1.0f, 1.0f, 0xFFFFFFFF);
    ASSERT_EQ(1u, recorder.calls.size());
    EXPECT_EQ(font.fontEnglish, recorder.calls[0].texture);
    EXPECT_FLOAT_EQ(0.0f, recorder.calls[0].x);
    RECT r;
    font.MeasureText(text, 0.0f, 0.0f, false, &r);
    EXPECT_EQ(26, r.right);

    g_app.g_english = 0;
    recorder.calls.clear();
    font.DrawText(text, 0.0f, 0.0f, false, 1.0f, 1.0f, 0xFFFFFFFF);
    ASSERT_EQ(2u, recorder.calls.size());
    EXPECT_EQ(font.fontRussian, recorder.calls[0].texture);
    EXPECT_TRUE(SameRect(recorder.calls[0].source, 373, 4, 403, 62));
    EXPECT_EQ(font.fontEnglish, recorder.calls[1].texture); // digits stay English
    EXPECT_FLOAT_EQ(30.0f, recorder.calls[1].x);
    font.MeasureText(text, 0.0f, 0.0f, false, &r);
    EXPECT_EQ(56, r.right);

    // A font picture that failed to load draws nothing but keeps the layout.
    font.fontRussian->Release();
    font.fontRussian = nullptr;
    recorder.calls.clear();
    font.DrawText(text, 0.0f, 0.0f, false, 1.0f, 1.0f, 0xFFFFFFFF);
    ASSERT_EQ(1u, recorder.calls.size());
    EXPECT_FLOAT_EQ(30.0f, recorder.calls[0].x);
}

TEST_F(FontTest, PulsingTextTakesTheOscillators) {
    font.fontEnglish = MakeTexture(1024, 512);
    font.fontEnglish->AddRef();
    font.textScale = 1.1f;
    font.textOffsetX = 10.0f;
    font.textOffsetY = 4.0f;
    font.textAlpha = 200.7f;

    struct Case {
        const char* name;
        bool pulseAlpha, pulse, centred;
        float x, y, scale;
        D3DCOLOR colour;
    };
    const float w = 69.0f; // "AB"
    const Case cases[] = {
        {"neither", false, false, false, 100.0f, 50.0f, 0.5f, 0x80FFFFFF},
        {"alpha only", true, false, false, 100.0f, 50.0f, 0.5f, 0xC8FFFFFF},
        {"pulse, left", false, true, false, 100.0f + 11.0f, 54.0f, 0.55f, 0x80FFFFFF},
        {"pulse, centred with 0.55", true, true, true, 100.0f - w * 0.5f * 1.1f * 0.55f + 11.0f, 54.0f, 0.55f,
         0xC8FFFFFF},
        {"centred without pulse still 0.55", false, false, true, 100.0f - w * 0.5f * 0.55f, 50.0f, 0.5f,
         0x80FFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        font.DrawTextPulse(c.pulseAlpha, c.pulse, "AB", 100.0f, 50.0f, c.centred, 0.5f, 0.5f, 0x80FFFFFF);
        ASSERT_EQ(2u, recorder.calls.size());
        EXPECT_NEAR(c.x, recorder.calls[0].x, 1e-4f);
        EXPECT_NEAR(c.x + 35.0f * c.scale, recorder.calls[1].x, 1e-4f);
        EXPECT_FLOAT_EQ(c.y, recorder.calls[0].y);
        EXPECT_FLOAT_EQ(c.scale, recorder.calls[0].scaleY);
        EXPECT_EQ(c.colour, recorder.calls[0].colour);
    }

    // Before the first update the alpha oscillator stands at 256: opaque, not wrapped.
    font.textAlpha = 256.0f;
    recorder.calls.clear();
    font.DrawTextPulse(true, false, "A", 0, 0, false, 1, 1, 0x00123456);
    ASSERT_EQ(1u, recorder.calls.size());
    EXPECT_EQ(0xFF123456u, recorder.calls[0].colour);
}

// ---------------------------------------------------------------------------
// The bank, loaded from a folder laid out like the game's.

namespace {

class FontBankTest : public FontDeviceTest {
protected:
    void SetUp() override {
        FontDeviceTest::SetUp();
        ASSERT_TRUE(CreateDevice(D3D9_BACKEND_NULL));
        Win32Test_CaptureMessageBoxes(true);
        Win32Test_TakeMessageBoxes();
    }
    void TearDown() override {
        font.DestroyDevice();
        Win32Test_TakeMessageBoxes();
        Win32Test_CaptureMessageBoxes(false);
        FontDeviceTest::TearDown();
    }
    // Copies files of the game folder (paths with slashes) into the scratch folder.
    void CopyFromGame(const Win32TempDir& dir, const std::vector<std::string>& files) {
        for (const std::string& f : files) {
            std::filesystem::create_directories((dir.root() / f).parent_path());
            std::filesystem::copy_file(std::filesystem::path(KORVANEL_GAME_DIR) / f, dir.root() / f);
        }
    }
    std::vector<IDirect3DTexture9*> AllSlots() const {
        std::vector<IDirect3DTexture9*> s = {font.fontEnglish,
                                             font.scrollbar,
                                             font.scrollPointer,
                                             font.panel,
                                             font.panel1,
                                             font.hudPanel,
                                             font.panelHeader,
                                             font.cursor,
                                             font.shadow,
                                             font.intro,
                                             font.background,
                                             font.publisherLogo,
                                             font.publisherPicture,
                                             font.studioLogo,
                                             font.lPanel,
                                             font.lPanel1,
                                             font.panelBack,
                                             font.panelBack1,
                                             font.base,
                                             font.base1,
                                             font.ball,
                                             font.ball1};
        s.insert(s.end(), std::begin(font.logos), std::end(font.logos));
        s.insert(s.end(), std::begin(font.planes), std::end(font.planes));
        s.insert(s.end(), std::begin(font.sprites), std::end(font.sprites));
        return s;
    }
    CFont font;
};

} // namespace

TEST_F(FontBankTest, TheShippedDataLoadsWholeAndSilently) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(KORVANEL_GAME_DIR);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(font.CreateDevice());
    EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "the optional logo pictures are not reported";
    EXPECT_TRUE(Win32Test_TakeMessageBoxes().empty());
    EXPECT_NE(nullptr, font.sprite);
    for (IDirect3DTexture9* t : AllSlots())
        EXPECT_NE(nullptr, t);
    EXPECT_EQ(nullptr, font.fontRussian); // English: not loaded, no message
    EXPECT_EQ(nullptr, font.splash[0]);   // the start-up loads those
    EXPECT_EQ(nullptr, font.logoA);       // no logo button is shipped
    EXPECT_EQ(nullptr, font.logoNa);
    EXPECT_EQ(310, font.sliderLength);

    // The font picture keeps its power-of-two layout, black keyed out.
    D3DSURFACE_DESC desc{};
    font.fontEnglish->GetLevelDesc(0, &desc);
    EXPECT_EQ(0u, desc.Width & (desc.Width - 1));
    EXPECT_EQ(0u, desc.Height & (desc.Height - 1));

    g_app.g_english = 0;
    EXPECT_TRUE(font.CreateDevice());
    EXPECT_NE(nullptr, font.fontRussian);
    EXPECT_TRUE(Win32Test_TakeMessageBoxes().empty());
    std::filesystem::current_path(previous);
}

TEST_F(FontBankTest, MissingFilesShowTheirMessagesAndLeaveEmptySlots) {
    const std::string texture = "Font: Can't create texture from file";
    const std::string plane = "Could't create texture from file";
    std::vector<std::pair<std::string, std::string>> upToBall = {{"Font: Can't create english font", ""},
                                                                 {"Font: Can't create russian font", ""}};
    for (int i = 0; i < 7; ++i)
        upToBall.push_back({texture, ""});
    upToBall.push_back({"Font: Can't create shadow", ""});
    for (int i = 0; i < 14; ++i)
        upToBall.push_back({texture, ""});
    upToBall.push_back({"Font: Can't create base texture from file", ""});
    upToBall.push_back({"Font: Can't create base texture from file", ""});
    for (int i = 0; i < 12; ++i)
        upToBall.push_back({plane, "Korvanel"});

    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::pair<std::string, std::string>> tail; // after the planes
        int spritesLoaded;
    };
    const Case cases[] = {
        {"nothing: the ball stops it, ball_1 is not tried",
         {},
         {{"Could not find the ball texture", "Korvanel"}},
         0},
        {"only ball_1: the ball still stops it",
         {"graphics/textures/ball_1.jpg"},
         {{"Could not find the ball texture", "Korvanel"}},
         0},
        {"balls and the first sprite: one sprite message",
         {"graphics/textures/ball.jpg", "graphics/textures/ball_1.jpg", "graphics/textures/sprite.png"},
         {{"CParticleSystem: Can't create texture from file", "Error"}},
         1},
    };
    g_app.g_english = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Win32TempDir dir;
        CopyFromGame(dir, c.files);
        EXPECT_FALSE(font.CreateDevice());
        std::vector<std::pair<std::string, std::string>> expected = upToBall;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        std::vector<std::pair<std::string, std::string>> shown;
        for (const Win32TestMessageBox& box : Win32Test_TakeMessageBoxes()) {
            shown.push_back({box.text, box.caption});
            EXPECT_EQ(UINT(MB_OK), box.type);
        }
        EXPECT_EQ(expected, shown);
        EXPECT_EQ(nullptr, font.fontEnglish);
        EXPECT_EQ(nullptr, font.logoA); // optional: no message either
        EXPECT_EQ(c.spritesLoaded > 0, font.sprites[0] != nullptr);
        EXPECT_EQ(nullptr, font.sprites[1]);
        EXPECT_NE(nullptr, font.sprite);
    }
}

TEST_F(FontBankTest, ARestoreReleasesTheEarlierDevicesTextures) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(KORVANEL_GAME_DIR);
    ASSERT_TRUE(font.CreateDevice());
    std::filesystem::current_path(previous);
    IDirect3DTexture9* oldPanel = font.panel;
    IDirect3DTexture9* oldSprite = font.sprites[2];
    oldPanel->AddRef();
    oldSprite->AddRef();

    // The new device finds no files: nothing of the old one may stay behind,
    // not even in the slots after the failed ball texture.
    {
        Win32TempDir empty;
        EXPECT_FALSE(font.CreateDevice());
    }
    for (IDirect3DTexture9* t : AllSlots())
        EXPECT_EQ(nullptr, t);
    EXPECT_EQ(0u, oldPanel->Release());
    EXPECT_EQ(0u, oldSprite->Release());
}
