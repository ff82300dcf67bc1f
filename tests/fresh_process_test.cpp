// The reset between tests puts back the platform's hooks that a test may
// leave set, so the next test in the same process starts as a new one would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fresh_process.h"
#include "platform/d3d9_fixture.h"
#include "platform/win32_testing.h"

namespace {
bool AnswerAtOnce(const char*, const char*, UINT) {
    return true;
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

struct FreshProcess : D3D9Fixture {
    // The GL draws that two draws alike but for their world matrix take: one
    // when they merge.
    UINT GlDrawsOfTwoAlikeDraws() {
        struct Vertex {
            float x, y, z;
            D3DCOLOR colour;
        };
        const Vertex triangle[3] = {{-0.5f, -0.5f, 0.5f, 0xFFFFFFFF}, {0.0f, 0.5f, 0.5f, 0xFFFFFFFF},
                                    {0.5f, -0.5f, 0.5f, 0xFFFFFFFF}};
        IDirect3DVertexBuffer9* vertices = nullptr;
        EXPECT_EQ(D3D_OK, device->CreateVertexBuffer(sizeof triangle, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE,
                                                     D3DPOOL_MANAGED, &vertices, nullptr));
        if (!vertices) return 0;
        void* p = nullptr;
        vertices->Lock(0, 0, &p, 0);
        std::memcpy(p, triangle, sizeof triangle);
        vertices->Unlock();
        device->BeginScene();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->SetStreamSource(0, vertices, 0, sizeof(Vertex));
        for (float x : {-0.3f, 0.3f}) {
            D3DMATRIX world = Identity();
            world._41 = x;
            device->SetTransform(D3DTS_WORLD, &world);
            device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
        }
        device->EndScene();
        device->SetStreamSource(0, nullptr, 0, 0);
        vertices->Release();
        return D3D9Test_GetSceneStats(device).glDraws;
    }
};
} // namespace

TEST_F(FreshProcess, TheResetPutsBackTheHooksATestLeftSet) {
    if (!Create(D3D9_BACKEND_GL)) GTEST_SKIP() << "no OpenGL context here";
    const UINT glDrawsAtStart = GlDrawsOfTwoAlikeDraws();
    std::unique_ptr<testing::TestEventListener> reset(NewFreshProcessListener());
    reset->OnTestProgramStart(*testing::UnitTest::GetInstance());
    D3D9Test_SetDrawMerging(false);
    Win32Test_FailWindowCreation(true);
    Win32Test_ShowMessageBoxesWith(AnswerAtOnce);
    reset->OnTestEnd(*testing::UnitTest::GetInstance()->current_test_info());

    EXPECT_EQ(glDrawsAtStart, GlDrawsOfTwoAlikeDraws()) << "draws merge as they did before";

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "FreshProcess";
    ASSERT_NE(0, RegisterClassExA(&wc));
    HWND window = CreateWindowExA(0, "FreshProcess", "FreshProcess", 0, 0, 0, 64, 64, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    EXPECT_NE(nullptr, window) << "windows are made again";
    if (window) DestroyWindow(window);

    // Headless, a box nobody shows is printed.
    testing::internal::CaptureStderr();
    MessageBoxA(nullptr, "Could't load the level", "Korvanel", MB_ICONERROR);
    EXPECT_EQ("Korvanel: Could't load the level\n", testing::internal::GetCapturedStderr())
        << "boxes are no longer shown by the test's function";
}
