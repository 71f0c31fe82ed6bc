// The device object's render state on the recording device: what a new
// device gets, what setters send (and skip), and the values they compute.
#include "tests/engine/runtime/RuntimeTestSupport.h"
#include "engine/runtime/EngDeviceDX9.h"
#include "platform/d3d9/D3DX9.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Builds the line the engine stores for an error, used as the expected text for WasStored: the
// place, then the text. For example, Error("EngDeviceDX9::TurnOffCrop", "Crop is not on.") gives "
// <ERROR>  ( EngDeviceDX9::TurnOffCrop )    Crop is not on.".
std::string Error(const char *where, const std::string &text)
{
    return std::string(" <ERROR>  ( ") + where + " )    " + text;
}

// Counts the recorded device calls equal to the line. This suits checks where a call must appear a
// set number of times but the calls around it don't matter.
int Count(const std::string &line)
{
    const std::vector<std::string> &calls = D3D9RecordingGetCalls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), line));
}

// Reads a render state back from the recording device. The value starts as a marker the getter
// must overwrite, and the call must return S_OK, so a state the device doesn't report fails the
// check instead of reading as zero.
DWORD RenderState(D3DRENDERSTATETYPE state)
{
    DWORD value = 0xDEADBEEF;
    EXPECT_EQ(eng_d3d_device->GetRenderState(state, &value), S_OK);
    return value;
}

// Reads a transform back from the device in the same way, starting from an all-zero matrix.
D3DMATRIX Transform(D3DTRANSFORMSTATETYPE state)
{
    D3DMATRIX matrix = {};
    EXPECT_EQ(eng_d3d_device->GetTransform(state, &matrix), S_OK);
    return matrix;
}

// Compares all sixteen elements within 1e-5, because matrices the engine builds and the D3DX
// references can differ in rounding. The failure names the first element that is off, e.g.
// "element 3,0: 2 instead of 1".
testing::AssertionResult SameMatrix(const D3DMATRIX &expected, const D3DMATRIX &actual)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            if (std::fabs(expected.m[i][j] - actual.m[i][j]) > 1e-5f)
                return testing::AssertionFailure() << "element " << i << "," << j << ": " << actual.m[i][j]
                                                   << " instead of " << expected.m[i][j];
    return testing::AssertionSuccess();
}

D3DMATRIX Identity()
{
    D3DMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return identity;
}

// D3DX matrices are row-major with the offset in the last row, m[3][0..2]. That is why the engine
// matrix's element 12 holds the x of a translation in the checks below.
D3DMATRIX Translation(float x, float y, float z)
{
    D3DMATRIX matrix;
    D3DXMatrixTranslation(&matrix, x, y, z);
    return matrix;
}

// Every test opens the main window and device at 800 x 600 unless it replaces parms before calling
// Open, as the viewport and crop tests do.
class EngDeviceDX9RenderStateTest : public RecordingProgramTest {
protected:
    EngDeviceDX9RenderStateTest() { parms = WindowParms(1, 800, 600); }

    void Open()
    {
        ASSERT_EQ(program->CreateMainWindowAndDevice("Hive Watcher", "HiveWatcherClass", &parms), 1);
        // Clearing the recording and the logs after creation leaves each check seeing only the
        // calls and reports its own steps cause, not those of start-up.
        D3D9RecordingReset();
        DebugClearLogs();
    }

    // Reads what the device itself holds. Tests compare this with the engine's remembered copy
    // from its own GetViewport, and the two can differ.
    D3DVIEWPORT9 DeviceViewport()
    {
        D3DVIEWPORT9 viewport = {};
        EXPECT_EQ(eng_d3d_device->GetViewport(&viewport), S_OK);
        return viewport;
    }
};

TEST_F(EngDeviceDX9RenderStateTest, ANewDeviceStartsFromDirect3DsDefaultsAndTheEnginesOwn)
{
    Open();
    // The render states a freshly created device must hold: lighting, counter-clockwise culling
    // and depth test on; blending and specular off; local viewer on.
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(RenderState(D3DRS_SPECULARENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(RenderState(D3DRS_LOCALVIEWER), static_cast<DWORD>(TRUE));
    // Stage 0's alpha blends by texture alpha and stage 1 is disabled, with linear minification.
    // The material has white diffuse, opaque ambient and no emission.
    DWORD value = 0;
    eng_d3d_device->GetTextureStageState(0, D3DTSS_ALPHAOP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_BLENDTEXTUREALPHA));
    eng_d3d_device->GetTextureStageState(1, D3DTSS_ALPHAOP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_DISABLE));
    eng_d3d_device->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_LINEAR));
    D3DMATERIAL9 material = {};
    eng_d3d_device->GetMaterial(&material);
    EXPECT_EQ(material.Diffuse.r, 1.0f);
    EXPECT_EQ(material.Ambient.a, 1.0f);
    EXPECT_EQ(material.Emissive.r, 0.0f);
    EXPECT_TRUE(SameMatrix(Identity(), Transform(D3DTS_VIEW)));

    // The perspective of a quarter turn, aspect 1, planes 0.01 and 100.
    D3DMATRIX projection = Transform(D3DTS_PROJECTION);
    // Worked numbers: s = 1/tan(π/8) ≈ 2.4142 and q = 100/(0.01 − 100) ≈ −1.0001, so m[3][2] =
    // 0.01·q ≈ −0.0100010, checked to 1e-7. The −1 at m[2][3] with m[3][3] = 0 copies −z into w,
    // the right-handed form.
    const float s = 1.0f / std::tan(0.7853982f / 2);
    const float q = 100.0f / (0.01f - 100.0f);
    EXPECT_NEAR(projection.m[0][0], s, 1e-5);
    EXPECT_NEAR(projection.m[1][1], s, 1e-5);
    EXPECT_NEAR(projection.m[2][2], q, 1e-5);
    EXPECT_EQ(projection.m[2][3], -1.0f);
    EXPECT_NEAR(projection.m[3][2], 0.01f * q, 1e-7);
    EXPECT_EQ(projection.m[3][3], 0.0f);

    // The engine's own flags agree with the device. Blending was never set, so GetBlendingState
    // returns false and both factors come back as -1.
    EXPECT_TRUE(eng_device->IsLightingOn());
    EXPECT_FALSE(eng_device->AreTwoSidedPolygonsShown());
    EXPECT_TRUE(eng_device->IsViewportFullScreen());
    char on = 1;
    int src = 0, dest = 0;
    EXPECT_FALSE(eng_device->GetBlendingState(&on, &src, &dest));
    EXPECT_EQ(src, -1);
    EXPECT_EQ(dest, -1);
}

TEST_F(EngDeviceDX9RenderStateTest, ANewDeviceGetsTheRememberedStateBack)
{
    Open();
    // All of these reach the old device before the new one is made, so the checks below pass only
    // if Create replays what the object remembered. Type 3 must give ONE / SRCALPHA (row 3 of the
    // table below is {2, 5}), quality 0 gives point magnification, and EnableZBuffer(0) turns the
    // depth test off.
    eng_device->EnableBlendingType(3);
    eng_device->ModulateTextureAlphaWithColourAlpha();
    eng_device_dx9->SetTextureQuality(0);
    eng_device->EnableZBuffer(0);
    eng_device->TurnOnCrop(10, 10, 100, 50);
    EngMatrix moved;
    moved.SetTranslation(5, 6, 7);
    eng_device->SetTransformMatrix(&moved);

    // The same object makes a new device.
    ASSERT_TRUE(eng_device_dx9->Create(1, 800, 600, 32, 0));
    // The same state must now be read from the new device.
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_FALSE));
    DWORD value = 0;
    eng_d3d_device->GetTextureStageState(0, D3DTSS_ALPHAOP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
    eng_d3d_device->GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
    // The world matrix and the crop are remembered but not sent again.
    EXPECT_TRUE(SameMatrix(Identity(), Transform(D3DTS_WORLD)));
    EngMatrix world;
    // Element 12 holds the x of the translation 5, 6, 7, so the engine still has the moved world
    // matrix even though the device's world is the identity.
    EXPECT_EQ(eng_device->GetTransformMatrix(&world)->m_elements[12], 5.0f);
    EXPECT_EQ(RenderState(D3DRS_SCISSORTESTENABLE), static_cast<DWORD>(FALSE));
    EXPECT_TRUE(eng_device->IsCropOn());
    // The old device is released before the new one is created, and nothing else touches the
    // device's life.
    EXPECT_EQ(DeviceLifeCalls(), (std::vector<std::string>{"Release device", "CreateDevice 800x600 windowed"}));
}

TEST_F(EngDeviceDX9RenderStateTest, SettersSendOnlyWhatChanges)
{
    Open();
    // D3DBLEND_SRCALPHA is 5 and D3DBLEND_INVSRCALPHA is 6. All three calls come from the first
    // EnableBlending; the repeat sends nothing.
    eng_device->EnableBlending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    eng_device->EnableBlending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(D3D9RecordingGetCalls(),
              (std::vector<std::string>{"SetRenderState D3DRS_SRCBLEND 5", "SetRenderState D3DRS_DESTBLEND 6",
                                        "SetRenderState D3DRS_ALPHABLENDENABLE 1"}));
    D3D9RecordingReset();
    // Only the destination differs, so only DESTBLEND is sent (2 is D3DBLEND_ONE), and the enable
    // is not sent again. The first DisableBlending sends 0 and the second sends nothing.
    eng_device->EnableBlending(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    eng_device->DisableBlending();
    eng_device->DisableBlending();
    EXPECT_EQ(D3D9RecordingGetCalls(), (std::vector<std::string>{"SetRenderState D3DRS_DESTBLEND 2",
                                                                  "SetRenderState D3DRS_ALPHABLENDENABLE 0"}));

    D3D9RecordingReset();
    // Lighting starts on, so TurnOnLighting sends nothing. TurnOffLightingIfOn returns whether it
    // switched, and only its first call sends 0. TurnOffLighting while already off sends nothing.
    eng_device->TurnOnLighting();
    EXPECT_TRUE(eng_device->TurnOffLightingIfOn());
    EXPECT_FALSE(eng_device->TurnOffLightingIfOn());
    eng_device->TurnOffLighting();
    EXPECT_EQ(D3D9RecordingGetCalls(), std::vector<std::string>{"SetRenderState D3DRS_LIGHTING 0"});
    EXPECT_FALSE(eng_device->IsLightingOn());

    // The depth test: suspended and restored only while wanted.
    D3D9RecordingReset();
    // Trace: suspend sends 0 and returns true; a second suspend returns false and sends nothing;
    // restore sends 1; a second restore sends nothing; EnableZBuffer(0) sends 0. A suspend while
    // the test is off returns false, and the restore after it sends nothing.
    EXPECT_TRUE(eng_device->SuspendZBufferIfOn());
    EXPECT_FALSE(eng_device->SuspendZBufferIfOn());
    eng_device->RestoreZBuffer();
    eng_device->RestoreZBuffer();
    eng_device->EnableZBuffer(0);
    EXPECT_FALSE(eng_device->SuspendZBufferIfOn());
    eng_device->RestoreZBuffer();
    EXPECT_EQ(D3D9RecordingGetCalls(), (std::vector<std::string>{"SetRenderState D3DRS_ZENABLE 0",
                                                                  "SetRenderState D3DRS_ZENABLE 1",
                                                                  "SetRenderState D3DRS_ZENABLE 0"}));
}

TEST_F(EngDeviceDX9RenderStateTest, BlendingTypesFollowTheirTable)
{
    Open();
    // Rows are blending types 0 to 18 and columns the D3DBLEND source and destination each must
    // set; type 0 is {5, 6}, SRCALPHA / INVSRCALPHA. GetBlendingState returns true while blending
    // is on and accepts nullptr for the on flag.
    const int table[19][2] = {{5, 6}, {5, 5},  {5, 9}, {2, 5},  {3, 5}, {3, 4}, {4, 4}, {2, 6}, {5, 2}, {3, 6},
                              {2, 2}, {6, 2}, {4, 2}, {3, 2}, {1, 4}, {6, 5}, {3, 2}, {2, 4}, {9, 2}};
    for (int type = 0; type < 19; type++) {
        eng_device->EnableBlendingType(type);
        int src = 0, dest = 0;
        EXPECT_TRUE(eng_device->GetBlendingState(nullptr, &src, &dest));
        EXPECT_EQ(src, table[type][0]) << "type " << type;
        EXPECT_EQ(dest, table[type][1]) << "type " << type;
    }
    // Types 13 and 16 are the same pair: nothing is sent for the second.
    eng_device->EnableBlendingType(13);
    D3D9RecordingReset();
    eng_device->EnableBlendingType(16);
    EXPECT_TRUE(D3D9RecordingGetCalls().empty());

    // 19 and -1, one past each end of the table, are each reported with their number and send
    // nothing. The state stays at type 16's pair, whose source 3 is SRCCOLOR, and a nullptr
    // destination is accepted.
    for (int type : {19, -1}) {
        eng_device->EnableBlendingType(type);
        EXPECT_TRUE(WasStored(Error("EngDeviceDX9::EnableBlendingType", "Invalid Blending Type " + std::to_string(type))));
    }
    EXPECT_TRUE(D3D9RecordingGetCalls().empty());
    int src = 0;
    eng_device->GetBlendingState(nullptr, &src, nullptr);
    EXPECT_EQ(src, D3DBLEND_SRCCOLOR);

    // The engine's blend-factor numbers.
    const int factors[11] = {1, 2, 3, 4, 5, 6, 10, 8, 9, 7, 11};
    EXPECT_TRUE(std::equal(factors, factors + 11, eng_device_blend_factors));
}

TEST_F(EngDeviceDX9RenderStateTest, TheSavedBlendingStateHasOneLevel)
{
    Open();
    // There is one save slot. Saving while it is full returns false and reports, leaving type 0's
    // state saved. Restoring brings back SRCALPHA / INVSRCALPHA with blending on and empties the
    // slot, so a second restore fails and reports.
    eng_device->EnableBlendingType(0);
    EXPECT_TRUE(eng_device->SaveOrRestoreBlendingState(1));
    eng_device->DisableBlending();
    EXPECT_FALSE(eng_device->SaveOrRestoreBlendingState(1));
    EXPECT_TRUE(WasStored(Error("EngDeviceDX9::SaveOrRestoreBlendingState", "Already saved")));
    eng_device->EnableBlendingType(10);
    EXPECT_TRUE(eng_device->SaveOrRestoreBlendingState(0));
    char on = 0;
    int src = 0, dest = 0;
    eng_device->GetBlendingState(&on, &src, &dest);
    EXPECT_TRUE(on);
    EXPECT_EQ(src, D3DBLEND_SRCALPHA);
    EXPECT_EQ(dest, D3DBLEND_INVSRCALPHA);
    EXPECT_FALSE(eng_device->SaveOrRestoreBlendingState(0));
    EXPECT_TRUE(WasStored(Error("EngDeviceDX9::SaveOrRestoreBlendingState", "Not saved")));

    // A saved "off" switches blending off again.
    eng_device->DisableBlending();
    // The on/off flag is part of the saved state. Restoring a saved off sends the disable even
    // after type 0 switched blending on.
    EXPECT_TRUE(eng_device->SaveOrRestoreBlendingState(1));
    eng_device->EnableBlendingType(0);
    EXPECT_TRUE(eng_device->SaveOrRestoreBlendingState(0));
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
}

TEST_F(EngDeviceDX9RenderStateTest, ViewportsInPixelsAndInVirtualUnits)
{
    // 1024 x 768 is 1.6 pixels a unit on both axes, since "a quarter" of 320 x 240 units fills 512
    // x 384. In the second case 1 × 1.6 = 1.6 rounds to 2 and 3 × 1.6 = 4.8 rounds to 5.
    parms = WindowParms(1, 1024, 768);
    Open();
    struct Case {
        const char *name;
        int x, y, w, h;
        DWORD vx, vy, vw, vh;
    };
    // 1.6 pixels a unit.
    const Case cases[] = {
        {"a quarter", 0, 0, 320, 240, 0, 0, 512, 384},
        {"rounded to the nearest", 1, 1, 3, 3, 2, 2, 5, 5},
    };
    for (const Case &c : cases) {
        // SetViewportToSizeRatioed takes virtual units, and the device receives the rounded
        // pixels.
        eng_device->SetViewportToSizeRatioed(c.x, c.y, c.w, c.h);
        D3DVIEWPORT9 viewport = DeviceViewport();
        EXPECT_EQ(viewport.X, c.vx) << c.name;
        EXPECT_EQ(viewport.Y, c.vy) << c.name;
        EXPECT_EQ(viewport.Width, c.vw) << c.name;
        EXPECT_EQ(viewport.Height, c.vh) << c.name;
    }
    // 0.3125 x 1.6 = 0.5 and 1.5625 x 1.6 = 2.5 are exact halves: toward zero.
    _Dimension halves = {0.3125f, 1.5625f, 100.0f, 100.0f};
    eng_device->SetViewportToDimensionRatioed(&halves);
    // The call below the existing comment also clears the full-screen flag, because the viewport
    // no longer covers the client area.
    EXPECT_EQ(DeviceViewport().X, 0u);
    EXPECT_EQ(DeviceViewport().Y, 2u);
    EXPECT_FALSE(eng_device->IsViewportFullScreen());

    // Pixels are truncated.
    _Dimension pixels = {10.9f, 20.2f, 300.7f, 200.99f};
    // SetViewportToDimension takes pixels and drops the fractions, e.g. 300.7 → 300. The engine's
    // copy matches and keeps the depth range 0..1.
    eng_device->SetViewportToDimension(&pixels);
    D3DVIEWPORT9 viewport = DeviceViewport();
    EXPECT_EQ(viewport.X, 10u);
    EXPECT_EQ(viewport.Y, 20u);
    EXPECT_EQ(viewport.Width, 300u);
    EXPECT_EQ(viewport.Height, 200u);
    D3DVIEWPORT9 remembered;
    // GetViewport fills the caller's record and returns that same pointer.
    ASSERT_EQ(eng_device->GetViewport(&remembered), &remembered);
    EXPECT_EQ(remembered.Width, 300u);
    EXPECT_EQ(remembered.MaxZ, 1.0f);

    // A whole record: its depth range reaches the device, the engine keeps 0..1.
    D3DVIEWPORT9 record = {5, 6, 7, 8, 0.25f, 0.75f};
    eng_device->SetViewportToViewportStruct(&record);
    EXPECT_EQ(DeviceViewport().MinZ, 0.25f);
    eng_device->GetViewport(&remembered);
    EXPECT_EQ(remembered.X, 5u);
    EXPECT_EQ(remembered.Height, 8u);
    EXPECT_EQ(remembered.MinZ, 0.0f);

    // Null is the whole client area.
    eng_device->SetViewportToDimensionRatioed(nullptr);
    EXPECT_TRUE(eng_device->IsViewportFullScreen());
    EXPECT_EQ(DeviceViewport().Width, 1024u);
    EXPECT_EQ(DeviceViewport().Height, 768u);

    // One reaching past the back buffer is cut to it; one that starts past
    // it is refused by the device and reported.
    eng_device->SetViewportToSizeRatioed(600, 0, 100, 100);
    EXPECT_EQ(DeviceViewport().X, 960u);
    EXPECT_EQ(DeviceViewport().Width, 64u);
    EXPECT_TRUE(StoredLines().empty());
    eng_device->SetViewportToSizeRatioed(700, 0, 100, 100);
    EXPECT_TRUE(WasStored(Error("EngDeviceDX9::SetViewportToSize", "SetViewport: The method call is invalid.")));
}

// The frames drawn after the user made the window larger and before the
// resize settled: the client area has its new size, the back buffer its
// old one. The play's viewports stay on the back buffer and nothing is
// reported; once the resize is handled they fill the new one.
TEST_F(EngDeviceDX9RenderStateTest, FramesDrawnWhileAResizeSettlesKeepTheirViewportsOnTheBackBuffer)
{
    parms = WindowParms(1, 1024, 768);
    Open();
    EngWindow *window = program->GetWindow();
    // A frame's viewports: the play's board, then the whole screen (the
    // board's left edge and size, the screen's size).
    auto frame = [&] {
        eng_device->SetViewportToSizeRatioed(100, 0, 540, 450);
        const D3DVIEWPORT9 board = DeviceViewport();
        eng_device->SetViewportFullScreen();
        const D3DVIEWPORT9 whole = DeviceViewport();
        return std::vector<DWORD>{board.X, board.Width, board.Height, whole.Width, whole.Height};
    };
    // The headless resize changes only the client size. Until PumpAll runs, the back buffer stays
    // 1024 x 768.
    PlatformHeadlessResizeWindow(window->GetWindowHandle(), 1280, 960);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(frame(), (std::vector<DWORD>{160, 864, 768, 1024, 768}));
    EXPECT_EQ(StoredLines(), std::vector<std::string>{});

    PumpAll(window);
    // After the resize is handled the back buffer is 1280 x 960, which is 2 pixels a unit: 100 →
    // 200, 540 → 1080, 450 → 900.
    EXPECT_EQ(frame(), (std::vector<DWORD>{200, 1080, 900, 1280, 960}));
}

// A window larger than its monitor (2400 x 1350 on the 1920 x 1080
// desktop) keeps a back buffer of the monitor's size, shown stretched over
// the window: the frame is laid out on that back buffer, its viewports in
// its pixels, never enlarged once more by the window's size.
TEST_F(EngDeviceDX9RenderStateTest, AFrameStretchedOverAWindowLargerThanItsMonitorIsLaidOutOnItsBackBuffer)
{
    Open();
    EngWindow *window = program->GetWindow();
    PlatformHeadlessResizeWindow(window->GetWindowHandle(), 2400, 1350);
    PumpAll(window);
    ASSERT_EQ(eng_device_dx9->GetBackBufferDesc()->Width, 1920u);
    ASSERT_EQ(eng_device_dx9->GetBackBufferDesc()->Height, 1080u);
    EXPECT_EQ(eng_screen_width, 1920);
    EXPECT_EQ(eng_screen_height, 1080);

    // Units become back-buffer pixels at 1920/640 = 3 across and 1080/480 = 2.25 down: 160 → 480,
    // 120 → 270, 320 → 960, 240 → 540.
    eng_device->SetViewportToSizeRatioed(160, 120, 320, 240);
    EXPECT_EQ(DeviceViewport().X, 480u);
    EXPECT_EQ(DeviceViewport().Y, 270u);
    EXPECT_EQ(DeviceViewport().Width, 960u);
    EXPECT_EQ(DeviceViewport().Height, 540u);
    eng_device->SetViewportFullScreen();
    D3DVIEWPORT9 remembered;
    eng_device->GetViewport(&remembered);
    EXPECT_EQ(remembered.Width, 1920u);
    EXPECT_EQ(remembered.Height, 1080u);
    EXPECT_EQ(StoredLines(), std::vector<std::string>{});
}

TEST_F(EngDeviceDX9RenderStateTest, TheClearColourIsTruncatedPerChannel)
{
    Open();
    // Each channel is scaled by 255 and truncated: 1.0 → ff, 0.5 → 127.5 → 7f, 0.0 → 00, with
    // alpha ff. The Clear flags are 3 (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER) for the first call and
    // 1 for the back buffer alone, followed by depth 1 and stencil 0.
    eng_device->SetClearColour(1.0f, 0.5f, 0.0f);
    eng_device->ClearBackBufferAndZBuffer();
    eng_device->ClearBackBuffer();
    EXPECT_EQ(D3D9RecordingGetCalls(), (std::vector<std::string>{"Clear 0 3 ffff7f00 1 0", "Clear 0 1 ffff7f00 1 0"}));
}

TEST_F(EngDeviceDX9RenderStateTest, TwoDimensionalDrawingIsPreparedAndUndoneOnce)
{
    Open();
    EngMatrix moved;
    // The world and view are moved away from the identity so the restore can be told apart from
    // it. The projection read here is still the new device's perspective.
    moved.SetTranslation(1, 2, 3);
    eng_device->SetTransformMatrix(&moved);
    eng_device_dx9->SetViewMatrix(&moved);
    D3DMATRIX projection = Transform(D3DTS_PROJECTION);

    eng_device->PrepareFor2D(1);
    EXPECT_TRUE(eng_device->IsPreparedFor2D());
    EXPECT_TRUE(SameMatrix(Identity(), Transform(D3DTS_WORLD)));
    EXPECT_TRUE(SameMatrix(Identity(), Transform(D3DTS_VIEW)));
    EXPECT_TRUE(SameMatrix(Identity(), Transform(D3DTS_PROJECTION)));
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), static_cast<DWORD>(FALSE));
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_FALSE));

    D3D9RecordingReset();
    // A second prepare reports and sends nothing, and both IfNeeded forms return false while
    // already prepared.
    eng_device->PrepareFor2D(1);
    EXPECT_TRUE(WasStored(Error("EngDeviceDX9::PrepareFor2D", "Already Called")));
    EXPECT_FALSE(eng_device->PrepareFor2DIfNeeded(0));
    EXPECT_FALSE(eng_device->PrepareFor2DIfNeededAlt(0));
    EXPECT_TRUE(D3D9RecordingGetCalls().empty());

    eng_device->RestoreAfter2D();
    EXPECT_FALSE(eng_device->IsPreparedFor2D());
    EXPECT_TRUE(SameMatrix(Translation(1, 2, 3), Transform(D3DTS_WORLD)));
    EXPECT_TRUE(SameMatrix(Translation(1, 2, 3), Transform(D3DTS_VIEW)));
    // The projection comes back as the engine last set it: the identity, the
    // perspective of a new device having been sent to the device only.
    EXPECT_FALSE(SameMatrix(projection, Transform(D3DTS_PROJECTION)));
    EXPECT_TRUE(SameMatrix(Identity(), Transform(D3DTS_PROJECTION)));
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));

    // A restore while not prepared reports. PrepareFor2DIfNeeded(0) then prepares and returns
    // true, but leaves lighting on, unlike PrepareFor2D(1) above.
    eng_device->RestoreAfter2D();
    EXPECT_TRUE(WasStored(Error("EngDeviceDX9::RestoreAfter2D", "Not prepared")));
    EXPECT_TRUE(eng_device->PrepareFor2DIfNeeded(0));
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
    eng_device->RestoreAfter2D();
}

TEST_F(EngDeviceDX9RenderStateTest, MatrixStacksHoldTenEntries)
{
    Open();
    // Eleven pushes of translations 0 to 10: the eleventh reports "Too many pushes". The ten pops
    // bring back 9 down to 0, so the 10 was never stored, and an eleventh pop reports "Not
    // pushed".
    for (int i = 0; i < 11; i++) {
        EngMatrix matrix;
        matrix.SetTranslation(static_cast<float>(i), 0, 0);
        eng_device->SetTransformMatrix(&matrix);
        eng_device_dx9->PushAllMatrices();
    }
    EXPECT_TRUE(WasStored(Error("EngDeviceDX9::PushAllMatrices", "Too many pushes")));
    for (int i = 9; i >= 0; i--) {
        eng_device_dx9->PopAllMatrices();
        EXPECT_TRUE(SameMatrix(Translation(static_cast<float>(i), 0, 0), Transform(D3DTS_WORLD))) << i;
    }
    eng_device_dx9->PopAllMatrices();
    EXPECT_TRUE(WasStored(Error("EngDeviceDX9::PopAllMatrices", "Not pushed")));

    // The world's own stack, and the warning when both are in use.
    DebugClearLogs();
    EngMatrix four;
    four.SetTranslation(4, 0, 0);
    eng_device->SetTransformMatrix(&four);
    // A push-all while the world's own stack is at depth 1 reports that level, yet the push-all
    // and pop-all still pair. The world stack's entry, 4, outlives both and the reset, and a
    // second pop of it reports.
    eng_device->PushTransformMatrix();
    eng_device_dx9->PushAllMatrices();
    EXPECT_TRUE(WasStored(Error("EngDeviceDX9::PushAllMatrices", "Transform matrix stack level not 0 (1)")));
    eng_device_dx9->PopAllMatrices();
    eng_device->ResetTransformMatrix();
    EXPECT_TRUE(SameMatrix(Identity(), Transform(D3DTS_WORLD)));
    eng_device->PopTransformMatrix();
    EXPECT_TRUE(SameMatrix(Translation(4, 0, 0), Transform(D3DTS_WORLD)));
    eng_device->PopTransformMatrix();
    EXPECT_TRUE(WasStored(Error("EngDeviceDX9::PopTransformMatrix", "Not pushed")));
}

TEST_F(EngDeviceDX9RenderStateTest, WorldMatricesFromPositionRotationAndScale)
{
    Open();
    _Vector3d position = {1, 2, 3};
    _Vector3d rotation = {0.3f, 0.5f, 0.7f};
    _Vector3d scale = {2, 3, 4};
    D3DMATRIX x, y, z, t, s, expected;
    D3DXMatrixRotationX(&x, 0.3f);
    D3DXMatrixRotationY(&y, 0.5f);
    D3DXMatrixRotationZ(&z, 0.7f);
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXMatrixScaling(&s, 2, 3, 4);

    // RotY x RotX x RotZ x Translation, with Scaling first when given.
    D3DXMatrixMultiply(&expected, &y, &x);
    D3DXMatrixMultiply(&expected, &expected, &z);
    D3DXMatrixMultiply(&expected, &expected, &t);
    eng_device->SetTransformMatrixFromPositionAndRotation(&position, &rotation);
    EXPECT_TRUE(SameMatrix(expected, Transform(D3DTS_WORLD)));
    D3DXMatrixMultiply(&expected, &s, &expected);
    eng_device->SetTransformMatrixFromPositionRotationAndScale(&position, &rotation, &scale);
    EXPECT_TRUE(SameMatrix(expected, Transform(D3DTS_WORLD)));

    // A null rotation leaves a pure translation, and null for both gives the identity.
    // CopyTransformMatrix hands that out as 16 floats starting with 1, and
    // GetTransformMatrix(nullptr) returns nullptr.
    eng_device->SetTransformMatrixFromPositionAndRotation(&position, nullptr);
    EXPECT_TRUE(SameMatrix(t, Transform(D3DTS_WORLD)));
    eng_device->SetTransformMatrixFromPositionAndRotation(nullptr, nullptr);
    EXPECT_TRUE(SameMatrix(Identity(), Transform(D3DTS_WORLD)));
    float copied[16] = {};
    eng_device_dx9->CopyTransformMatrix(copied);
    EXPECT_EQ(copied[0], 1.0f);
    EXPECT_EQ(eng_device->GetTransformMatrix(nullptr), nullptr);
}

TEST_F(EngDeviceDX9RenderStateTest, CropRectanglesInVirtualUnits)
{
    // At 1280 x 960 there are 2 pixels a unit. The crop 10, 10, 100, 50 (x, y, width, height)
    // becomes the scissor rect left 20, top 20, right (10+100)·2 = 220, bottom (10+50)·2 = 120,
    // and the rect is sent before the enable.
    parms = WindowParms(1, 1280, 960);
    Open();
    eng_device->TurnOnCrop(10, 10, 100, 50);
    EXPECT_EQ(D3D9RecordingGetCalls(), (std::vector<std::string>{"SetScissorRect 20 20 220 120",
                                                                  "SetRenderState D3DRS_SCISSORTESTENABLE 1"}));
    EXPECT_TRUE(eng_device->IsCropOn());

    // Inside a viewport: the virtual screen is mapped into it.
    D3D9RecordingReset();
    // The viewport 320, 240, 320, 240 is 640, 480 to 1280, 960 in pixels. The 640 x 480 unit
    // screen maps one to one into its 640 x 480 pixels, so 0, 0, 320, 240 → 640, 480, 960, 720.
    // The scissor is the second recorded call, after the viewport change.
    eng_device->SetViewportToSizeRatioed(320, 240, 320, 240);
    eng_device->TurnOnCropInViewport(0, 0, 320, 240);
    EXPECT_EQ(D3D9RecordingGetCalls()[1], "SetScissorRect 640 480 960 720");

    D3D9RecordingReset();
    // Both TurnOffCrop calls send the disable, and the second also reports.
    // TurnOnCropToDimension(nullptr) leaves the crop off.
    eng_device->TurnOffCrop();
    eng_device->TurnOffCrop();
    EXPECT_TRUE(WasStored(Error("EngDeviceDX9::TurnOffCrop", "Crop is not on.")));
    EXPECT_EQ(Count("SetRenderState D3DRS_SCISSORTESTENABLE 0"), 2);
    EXPECT_FALSE(eng_device->IsCropOn());
    eng_device->TurnOnCropToDimension(nullptr);
    EXPECT_FALSE(eng_device->IsCropOn());
}

TEST_F(EngDeviceDX9RenderStateTest, CullingAndTheTextureStages)
{
    Open();
    // A new device is one-sided, so asking for 0 again reports. Asking for 1 sets D3DCULL_NONE,
    // and 0 brings back CCW.
    eng_device->ShowTwoSidedPolygons(0);
    EXPECT_TRUE(WasStored(Error("EngDeviceDX9::ShowTwoSidedPolygons", "Flag already set to 0")));
    eng_device->ShowTwoSidedPolygons(1);
    EXPECT_TRUE(eng_device->AreTwoSidedPolygonsShown());
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    eng_device->ShowTwoSidedPolygons(0);
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));

    // The fonts switch to modulating and back, once.
    D3D9RecordingReset();
    char changed = 0;
    // The first call sends D3DTOP_MODULATE (4) with D3DTA_DIFFUSE (0) and D3DTA_TEXTURE (2) as
    // arguments, plus D3DTOP_DISABLE (1) for stage 1, and sets changed. The second call finds
    // modulation already in place and sends nothing.
    eng_device_dx9->ModulateTextureAlphaIfNeeded(&changed);
    EXPECT_TRUE(changed);
    eng_device_dx9->ModulateTextureAlphaIfNeeded(&changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(D3D9RecordingGetCalls(),
              (std::vector<std::string>{"SetTextureStageState 0 D3DTSS_ALPHAOP 4",
                                        "SetTextureStageState 0 D3DTSS_ALPHAARG1 0",
                                        "SetTextureStageState 0 D3DTSS_ALPHAARG2 2",
                                        "SetTextureStageState 1 D3DTSS_ALPHAOP 1"}));
    // Switches stage 0 back to the blend a new device starts with.
    eng_device_dx9->BlendTextureAlphaWithColourAlpha();
    DWORD op = 0;
    eng_d3d_device->GetTextureStageState(0, D3DTSS_ALPHAOP, &op);
    EXPECT_EQ(op, static_cast<DWORD>(D3DTOP_BLENDTEXTUREALPHA));
}

} // namespace
