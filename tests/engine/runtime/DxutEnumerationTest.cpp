// The enumeration of the headless desktop's adapters and the search for
// device settings through it: defaults, nearest sizes and formats, the
// preserve and closest options, adapters sharing a name, and failures.
#include "tests/engine/runtime/RuntimeTestSupport.h"
#include "engine/runtime/DxutEnumeration.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The result the search returns when no combination fits the wanted settings, as every failing
// case below expects; the tests compare it against the result the search returns.
const HRESULT NO_DEVICE = static_cast<HRESULT>(0x80040902);

// The single mode and the desktop that SetDisplayNames gives each display, so the name tests
// differ only in the names.
const PlatformHeadlessMode DESKTOP_1080 = {1920, 1080, 32, 60};

// Each test starts from a reset runtime with no enumeration and a new Direct3D object. The helpers
// set the headless displays, run the enumeration and read back its adapter list.
class DxutEnumerationTest : public testing::Test {
protected:
    // Made in SetUp and released in TearDown; every enumeration in these tests queries this
    // object.
    IDirect3D9 *d3d = nullptr;

    void SetUp() override
    {
        // Runtime state is reset first, then any enumeration left behind is destroyed, so
        // MisuseIsToldAndChangesNothing can expect no enumeration at its start.
        ResetRuntimeForTest();
        DxutEnumerationDestroy();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
    }

    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the enumeration goes first, then the
        // Direct3D object, then the virtual clock.
        DxutEnumerationDestroy();
        d3d->Release();
        VirtualClock::Remove();
    }

    // Replaces the headless display's mode list and desktop mode; the tests run Enumerate
    // afterwards so that the new modes are listed.
    void SetDisplay(const std::vector<PlatformHeadlessMode> &modes, PlatformHeadlessMode desktop)
    {
        PlatformHeadlessSetModes(modes.data(), static_cast<int>(modes.size()), &desktop);
    }

    // Makes one display for each name, each with DESKTOP_1080 as its only mode and its desktop, so
    // the adapters differ only in description.
    void SetDisplayNames(const std::vector<const char *> &names)
    {
        std::vector<PlatformHeadlessDisplay> displays;
        for (const char *name : names)
            displays.push_back({name, &DESKTOP_1080, 1, DESKTOP_1080});
        PlatformHeadlessSetDisplays(displays.data(), static_cast<int>(displays.size()));
    }

    // Init runs on every call, as the loops do, and is expected to succeed each time. EXPECT
    // rather than ASSERT lets DoEnumerate still run and return its own result. A null callback
    // gives the search's default acceptance.
    HRESULT Enumerate(DxutIsDeviceAcceptableCB is_acceptable = nullptr)
    {
        EXPECT_TRUE(DxutEnumerationInit());
        return DxutEnumerationDoEnumerate(d3d, is_acceptable);
    }

    // Returns -1 when no adapter list can be had, which is distinct from a listed enumeration that
    // holds 0 adapters (WithoutAFittingCombination expects 0).
    int AdapterCount()
    {
        EngLinkedList *adapters = nullptr;
        return DxutEnumerationGetAdapterInfoListNew(&adapters) ? adapters->GetNumElements() : -1;
    }

    // Null when no list can be had; otherwise the element at the index, fetched by its record size
    // and cast back to the adapter record.
    _DxutEnumAdapterInfo *Adapter(int index)
    {
        EngLinkedList *adapters = nullptr;
        if (!DxutEnumerationGetAdapterInfoListNew(&adapters))
            return nullptr;
        return static_cast<_DxutEnumAdapterInfo *>(adapters->GetElementData(index, sizeof(_DxutEnumAdapterInfo)));
    }
};

// What the device object asks for: a window or full screen of that size,
// the adapter format of the depth in full screen, no anti-aliasing.
_DXUTDeviceSettings Wanted(bool windowed, UINT width, UINT height, D3DFORMAT adapter_format = D3DFMT_UNKNOWN)
{
    // Zero-initialised, so every field not set here starts at zero: the back-buffer and depth
    // formats, counts, flags, refresh rate and window. The default adapter format is
    // D3DFMT_UNKNOWN.
    _DXUTDeviceSettings wanted = {};
    wanted.pp.Windowed = windowed;
    wanted.pp.BackBufferWidth = width;
    wanted.pp.BackBufferHeight = height;
    wanted.AdapterFormat = adapter_format;
    return wanted;
}

// The device object's options: the first adapter, the window or full
// screen kept, the nearest size and format.
_DXUTMatchOptions EngineOptions(bool format_wanted)
{
    // Starts zeroed, so each option not set here keeps whatever zero means to the search. Adapter,
    // windowed state and multisampling are preserved and the size is closest. The adapter format
    // is only matched closest when format_wanted is set, which the callers do for full screen.
    _DXUTMatchOptions options = {};
    options.m_adapter_ordinal = DXUT_MATCH_PRESERVE;
    options.m_windowed = DXUT_MATCH_PRESERVE;
    options.m_resolution = DXUT_MATCH_CLOSEST;
    options.m_multisample = DXUT_MATCH_PRESERVE;
    if (format_wanted)
        options.m_adapter_format = DXUT_MATCH_CLOSEST;
    return options;
}

// With no options the wants are not honoured: a full-screen 1600 x 1200 in A4R4G4B4 comes back as
// a 640 x 480 window on the adapter the desktop's depth implies. At 32 bits that means X8R8G8B8
// with D32; at 16 bits, R5G6B5 with D16.
TEST_F(DxutEnumerationTest, NothingWantedGivesASmallWindowOnTheDesktopsFormat)
{
    // One desktop mode, and the adapter and back-buffer format and depth format it should produce.
    struct Case {
        PlatformHeadlessMode desktop;
        D3DFORMAT format;
        D3DFORMAT depth;
    };
    const Case cases[] = {
        {{1280, 1024, 32, 60}, D3DFMT_X8R8G8B8, D3DFMT_D32},
        // Five bits a channel: the depth nearest 20 bits, the first of two.
        {{1280, 1024, 16, 60}, D3DFMT_R5G6B5, D3DFMT_D16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desktop.bits);
        // The mode list holds the desktop and an 800 x 600 mode of the same depth, so no mode of
        // another depth can be chosen.
        SetDisplay({c.desktop, {800, 600, c.desktop.bits, 60}}, c.desktop);
        ASSERT_EQ(Enumerate(), S_OK);
        _DXUTDeviceSettings wanted = Wanted(false, 1600, 1200, D3DFMT_A4R4G4B4), found;
        // Null options take the search's defaults for every setting.
        ASSERT_EQ(DXUTFindValidDeviceSettings(&found, &wanted, nullptr), S_OK);
        EXPECT_EQ(found.AdapterOrdinal, 0u);
        EXPECT_EQ(found.DeviceType, D3DDEVTYPE_HAL);
        EXPECT_EQ(found.AdapterFormat, c.format);
        EXPECT_EQ(found.BehaviorFlags, D3DCREATE_HARDWARE_VERTEXPROCESSING);
        const D3DPRESENT_PARAMETERS &pp = found.pp;
        EXPECT_TRUE(pp.Windowed);
        EXPECT_EQ(pp.BackBufferWidth, 640u);
        EXPECT_EQ(pp.BackBufferHeight, 480u);
        EXPECT_EQ(pp.BackBufferFormat, c.format);
        EXPECT_EQ(pp.BackBufferCount, 1u);
        EXPECT_EQ(pp.MultiSampleType, D3DMULTISAMPLE_NONE);
        EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
        EXPECT_TRUE(pp.EnableAutoDepthStencil);
        EXPECT_EQ(pp.AutoDepthStencilFormat, c.depth);
        EXPECT_EQ(pp.Flags, D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL);
        EXPECT_EQ(pp.FullScreen_RefreshRateInHz, 0u);
        EXPECT_EQ(pp.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
        EXPECT_EQ(pp.hDeviceWindow, nullptr);
    }
    // No error line was logged across both cases.
    EXPECT_EQ(StoredLines(), std::vector<std::string>());
}

TEST_F(DxutEnumerationTest, TheEnginesWantsGetTheNearestSizeAndFormat)
{
    // 1024 x 768 is listed at both 32 and 16 bits, so a 16-bit full-screen want can find a mode of
    // its own depth.
    SetDisplay({{640, 480, 32, 60}, {1024, 768, 32, 60}, {1024, 768, 16, 60}, {1280, 1024, 32, 60}},
               {1280, 1024, 32, 60});
    ASSERT_EQ(Enumerate(), S_OK);
    struct Case {
        const char *name;
        _DXUTDeviceSettings wanted;
        UINT width, height;
        D3DFORMAT format;
    };
    const Case cases[] = {
        {"a window", Wanted(true, 800, 600), 800, 600, D3DFMT_X8R8G8B8},
        {"a window larger than the desktop", Wanted(true, 1920, 1080), 1280, 1024, D3DFMT_X8R8G8B8},
        {"a window wider than the desktop", Wanted(true, 1600, 900), 1280, 900, D3DFMT_X8R8G8B8},
        // 280 pixels from 640 x 480, 392 from 1024 x 768.
        {"full screen between two modes", Wanted(false, 800, 600, D3DFMT_X8R8G8B8), 640, 480, D3DFMT_X8R8G8B8},
        {"full screen at 16 bits", Wanted(false, 1024, 768, D3DFMT_R5G6B5), 1024, 768, D3DFMT_R5G6B5},
        {"full screen at 16 bits near a 16-bit mode", Wanted(false, 1000, 700, D3DFMT_R5G6B5), 1024, 768,
         D3DFMT_R5G6B5},
        // No format earns a channel score; the desktop's wins.
        {"full screen at 24 bits", Wanted(false, 1000, 700, D3DFMT_UNKNOWN), 1024, 768, D3DFMT_X8R8G8B8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The adapter format is matched closest only for full screen, so windows keep the
        // desktop's X8R8G8B8. A window larger than the desktop is clamped one side at a time: 1600
        // x 900 becomes 1280 x 900, because only the width passes 1280.
        _DXUTMatchOptions options = EngineOptions(!c.wanted.pp.Windowed);
        // In and out are one record, as the device object passes them.
        _DXUTDeviceSettings settings = c.wanted;
        ASSERT_EQ(DXUTFindValidDeviceSettings(&settings, &settings, &options), S_OK);
        EXPECT_EQ(settings.pp.Windowed, c.wanted.pp.Windowed);
        EXPECT_EQ(settings.pp.BackBufferWidth, c.width);
        EXPECT_EQ(settings.pp.BackBufferHeight, c.height);
        EXPECT_EQ(settings.AdapterFormat, c.format);
        EXPECT_EQ(settings.pp.BackBufferFormat, c.format);
        // Windows come back presenting immediately and full screen at the default interval.
        EXPECT_EQ(settings.pp.PresentationInterval,
                  c.wanted.pp.Windowed ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_DEFAULT);
    }
}

// A window is kept within the monitor it is on, not the first display's
// desktop: on a laptop's 1280 x 1024 screen with a 1920 x 1080 monitor to
// its right, a window maximised on the monitor keeps its size. Full
// screen still takes the first display's modes.
TEST_F(DxutEnumerationTest, AWindowIsKeptWithinTheMonitorItIsOn)
{
    // The laptop lists two modes and the monitor one; each display's desktop is its largest mode.
    const PlatformHeadlessMode laptop = {1280, 1024, 32, 60}, monitor = {1920, 1080, 32, 60};
    const PlatformHeadlessMode laptop_modes[] = {{1280, 1024, 32, 60}, {1024, 768, 32, 60}};
    const PlatformHeadlessDisplay displays[] = {{"Laptop", laptop_modes, 2, laptop}, {"Monitor", &monitor, 1, monitor}};
    PlatformHeadlessSetDisplays(displays, 2);
    ASSERT_EQ(Enumerate(), S_OK);
    // The class is registered so that windows can be placed on each display. x = 100 lies within
    // the laptop's 1280 pixels, and x = 1400 lies past them, on the monitor.
    WNDCLASSA window_class = {0, DefWindowProcA, nullptr, "TestClass"};
    ASSERT_NE(RegisterClassA(&window_class), 0);
    auto window = [](int x, int y) {
        return CreateWindowExA(0, "TestClass", "Test", WS_POPUP | WS_VISIBLE, x, y, 800, 600, nullptr, nullptr,
                               nullptr, nullptr);
    };
    HWND on_laptop = window(100, 100), on_monitor = window(1400, 100);
    struct Case {
        const char *name;
        HWND window;
        bool windowed;
        UINT width, height, expected_width, expected_height;
    };
    // 1920 x 1061 fits the monitor's 1920 x 1080 and is kept, while 2000 x 1500 is clamped to it.
    // On the laptop, or with no window, the same size is clamped to 1280 x 1024. Full screen takes
    // the nearest first-display mode: 1280 x 1024 is 640 + 56 = 696 away from 1920 x 1080, and
    // 1024 x 768 is 896 + 312 = 1208 away.
    const Case cases[] = {
        {"maximised on the monitor", on_monitor, true, 1920, 1061, 1920, 1061},
        {"larger than the monitor", on_monitor, true, 2000, 1500, 1920, 1080},
        {"maximised-size on the laptop's screen", on_laptop, true, 1920, 1061, 1280, 1024},
        {"no window named: the first display's desktop", nullptr, true, 1920, 1061, 1280, 1024},
        {"full screen: the first display's modes", on_monitor, false, 1920, 1080, 1280, 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        _DXUTMatchOptions options = EngineOptions(false);
        _DXUTDeviceSettings settings = Wanted(c.windowed, c.width, c.height);
        settings.pp.hDeviceWindow = c.window;
        ASSERT_EQ(DXUTFindValidDeviceSettings(&settings, &settings, &options), S_OK);
        EXPECT_EQ(settings.pp.BackBufferWidth, c.expected_width);
        EXPECT_EQ(settings.pp.BackBufferHeight, c.expected_height);
        // The result always comes back with no device window, even when one was wanted.
        EXPECT_EQ(settings.pp.hDeviceWindow, nullptr);
    }

    // A monitor set to another size while the program runs counts at the
    // next search.
    const PlatformHeadlessMode smaller = {1600, 900, 32, 60};
    // The monitor now shows 1600 x 900, and no enumeration runs again before the search, so its
    // size is read at the search itself.
    const PlatformHeadlessDisplay changed[] = {{"Laptop", laptop_modes, 2, laptop}, {"Monitor", &smaller, 1, smaller}};
    PlatformHeadlessSetDisplays(changed, 2);
    _DXUTMatchOptions options = EngineOptions(false);
    _DXUTDeviceSettings settings = Wanted(true, 1920, 1061);
    settings.pp.hDeviceWindow = on_monitor;
    ASSERT_EQ(DXUTFindValidDeviceSettings(&settings, &settings, &options), S_OK);
    // 1920 x 1061 is clamped on both sides to the smaller monitor.
    EXPECT_EQ(settings.pp.BackBufferWidth, 1600u);
    EXPECT_EQ(settings.pp.BackBufferHeight, 900u);
}

TEST_F(DxutEnumerationTest, FullScreenTakesTheRefreshRateNearestTheTarget)
{
    // The refresh-rate option, the rate wanted, the desktop's rate and the rate expected back.
    struct Case {
        const char *name;
        int match;
        UINT wanted_rate;
        int desktop_rate;
        UINT rate;
    };
    // Ignored, the rate nearest the desktop's 72 wins among the 800 x 600 modes: 60 is 12 away, 75
    // is 3 and 85 is 13, so 75. Closest to 84 gives 85, which is 1 away against 75's 9. A rate of
    // 0 on either side gives 0.
    const Case cases[] = {
        {"the desktop's when not asked", DXUT_MATCH_IGNORE, 85, 72, 75},
        {"the display's own for a desktop that does not tell", DXUT_MATCH_IGNORE, 85, 0, 0},
        {"the nearest to the one asked", DXUT_MATCH_CLOSEST, 84, 72, 85},
        {"the display's own when asked", DXUT_MATCH_CLOSEST, 0, 72, 0},
        {"kept as asked", DXUT_MATCH_PRESERVE, 75, 72, 75},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The display and the enumeration are redone in every case, because the desktop's rate
        // differs from case to case.
        SetDisplay({{800, 600, 32, 60}, {800, 600, 32, 75}, {800, 600, 32, 85}, {1024, 768, 32, 72}},
                   {1024, 768, 32, c.desktop_rate});
        ASSERT_EQ(Enumerate(), S_OK);
        _DXUTDeviceSettings wanted = Wanted(false, 800, 600), found;
        wanted.pp.FullScreen_RefreshRateInHz = c.wanted_rate;
        _DXUTMatchOptions options = EngineOptions(false);
        options.m_refresh_rate = c.match;
        ASSERT_EQ(DXUTFindValidDeviceSettings(&found, &wanted, &options), S_OK);
        EXPECT_EQ(found.pp.FullScreen_RefreshRateInHz, c.rate);
    }
    // A window shows at the desktop's rate.
    _DXUTDeviceSettings wanted = Wanted(true, 800, 600), found;
    wanted.pp.FullScreen_RefreshRateInHz = 75;
    _DXUTMatchOptions options = EngineOptions(false);
    options.m_refresh_rate = DXUT_MATCH_CLOSEST;
    ASSERT_EQ(DXUTFindValidDeviceSettings(&found, &wanted, &options), S_OK);
    EXPECT_EQ(found.pp.FullScreen_RefreshRateInHz, 0u);
}

TEST_F(DxutEnumerationTest, PreservedSettingsAreKeptOrRefusedAndClosestOnesComeNear)
{
    // The default display: 1920 x 1080, 1280 x 1024, 1024 x 768, 800 x 600 at
    // 32 bits and 60 Hz; back buffers of 2, 4 or 8 samples.
    ASSERT_EQ(Enumerate(), S_OK);
    struct Case {
        const char *name;
        std::function<void(_DXUTDeviceSettings *, _DXUTMatchOptions *)> ask;
        HRESULT result;
        std::function<void(const _DXUTDeviceSettings &)> check;
    };
    // Each builder returns a change applied to the wanted settings and options before the search;
    // swap defaults to discard, the only swap chain that allows multisampling here.
    auto multisample = [](int match, int type, DWORD quality, D3DSWAPEFFECT swap = D3DSWAPEFFECT_DISCARD) {
        return [=](_DXUTDeviceSettings *wanted, _DXUTMatchOptions *options) {
            options->m_multisample = match;
            wanted->pp.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(type);
            wanted->pp.MultiSampleQuality = quality;
            wanted->pp.SwapEffect = swap;
        };
    };
    // Each checker returns the expectations run on the result when the search succeeds.
    auto samples = [](int type, DWORD quality) {
        return [=](const _DXUTDeviceSettings &found) {
            EXPECT_EQ(found.pp.MultiSampleType, type);
            EXPECT_EQ(found.pp.MultiSampleQuality, quality);
        };
    };
    auto depth = [](int depth_match, int stencil_match, D3DFORMAT format) {
        return [=](_DXUTDeviceSettings *wanted, _DXUTMatchOptions *options) {
            options->m_depth_format = depth_match;
            options->m_stencil_format = stencil_match;
            wanted->pp.AutoDepthStencilFormat = format;
        };
    };
    auto depth_is = [](D3DFORMAT format) {
        return [=](const _DXUTDeviceSettings &found) { EXPECT_EQ(found.pp.AutoDepthStencilFormat, format); };
    };
    auto count = [](int match, UINT wanted_count) {
        return [=](_DXUTDeviceSettings *wanted, _DXUTMatchOptions *options) {
            options->m_back_buffer_count = match;
            wanted->pp.BackBufferCount = wanted_count;
        };
    };
    auto count_is = [](UINT found_count) {
        return [=](const _DXUTDeviceSettings &found) { EXPECT_EQ(found.pp.BackBufferCount, found_count); };
    };
    auto interval = [](int match, UINT wanted_interval) {
        return [=](_DXUTDeviceSettings *wanted, _DXUTMatchOptions *options) {
            options->m_present_interval = match;
            wanted->pp.PresentationInterval = wanted_interval;
        };
    };
    auto interval_is = [](UINT found_interval) {
        return [=](const _DXUTDeviceSettings &found) { EXPECT_EQ(found.pp.PresentationInterval, found_interval); };
    };
    auto nothing = [](const _DXUTDeviceSettings &) {};

    // Per the listing, type 4 has a single quality level, so quality 1 fails, while type 1 has
    // four, so quality 3 is its last. Closest to 3 finds 2 and 4 equally near and takes 2, the
    // first; closest to quality 9 on type 1 gives 3. A copy swap chain, or ignoring, gives no
    // multisampling.
    const Case cases[] = {
        {"a type the graphics make", multisample(DXUT_MATCH_PRESERVE, 4, 0), S_OK, samples(4, 0)},
        {"a type they do not make", multisample(DXUT_MATCH_PRESERVE, 3, 0), NO_DEVICE, nothing},
        {"a quality past the type's one level", multisample(DXUT_MATCH_PRESERVE, 4, 1), NO_DEVICE, nothing},
        {"the last non-maskable level", multisample(DXUT_MATCH_PRESERVE, 1, 3), S_OK, samples(1, 3)},
        {"a type between two, the first found", multisample(DXUT_MATCH_CLOSEST, 3, 0), S_OK, samples(2, 0)},
        {"a quality beyond the levels, the last", multisample(DXUT_MATCH_CLOSEST, 1, 9), S_OK, samples(1, 3)},
        {"none without a discarding swap chain", multisample(DXUT_MATCH_CLOSEST, 4, 0, D3DSWAPEFFECT_COPY), S_OK,
         samples(0, 0)},
        {"none when not asked", multisample(DXUT_MATCH_IGNORE, 4, 0), S_OK, samples(0, 0)},
        {"a full-screen size of a mode",
         [](_DXUTDeviceSettings *wanted, _DXUTMatchOptions *options) {
             *wanted = Wanted(false, 1024, 768);
             options->m_resolution = DXUT_MATCH_PRESERVE;
         },
         S_OK,
         [](const _DXUTDeviceSettings &found) {
             EXPECT_EQ(found.pp.BackBufferWidth, 1024u);
             EXPECT_EQ(found.pp.BackBufferHeight, 768u);
         }},
        {"a full-screen size of no mode",
         [](_DXUTDeviceSettings *wanted, _DXUTMatchOptions *options) {
             *wanted = Wanted(false, 1000, 700);
             options->m_resolution = DXUT_MATCH_PRESERVE;
         },
         NO_DEVICE, nothing},
        {"an adapter format the display lacks",
         [](_DXUTDeviceSettings *wanted, _DXUTMatchOptions *options) {
             *wanted = Wanted(false, 1024, 768, D3DFMT_R5G6B5);
             options->m_adapter_format = DXUT_MATCH_PRESERVE;
         },
         NO_DEVICE, nothing},
        {"a back-buffer format of its own",
         [](_DXUTDeviceSettings *wanted, _DXUTMatchOptions *options) {
             wanted->pp.BackBufferFormat = D3DFMT_A8R8G8B8;
             options->m_back_buffer_format = DXUT_MATCH_PRESERVE;
         },
         S_OK,
         [](const _DXUTDeviceSettings &found) {
             EXPECT_EQ(found.AdapterFormat, D3DFMT_X8R8G8B8);
             EXPECT_EQ(found.pp.BackBufferFormat, D3DFMT_A8R8G8B8);
         }},
        {"a depth-stencil format kept", depth(DXUT_MATCH_PRESERVE, DXUT_MATCH_PRESERVE, D3DFMT_D24S8), S_OK,
         depth_is(D3DFMT_D24S8)},
        {"the depth bits kept, no stencil wanted", depth(DXUT_MATCH_PRESERVE, DXUT_MATCH_IGNORE, D3DFMT_D24S8), S_OK,
         depth_is(D3DFMT_D24X8)},
        {"the stencil bits kept, the depth nearest", depth(DXUT_MATCH_CLOSEST, DXUT_MATCH_PRESERVE, D3DFMT_D15S1),
         S_OK, depth_is(D3DFMT_D15S1)},
        {"a depth format no back buffer has", depth(DXUT_MATCH_PRESERVE, DXUT_MATCH_PRESERVE, D3DFMT_D24FS8),
         NO_DEVICE, nothing},
        {"the nearest depth", depth(DXUT_MATCH_CLOSEST, DXUT_MATCH_IGNORE, D3DFMT_D16), S_OK, depth_is(D3DFMT_D16)},
        {"too many back buffers", count(DXUT_MATCH_CLOSEST, 5), S_OK, count_is(3)},
        {"no back buffer", count(DXUT_MATCH_CLOSEST, 0), S_OK, count_is(1)},
        {"two back buffers kept", count(DXUT_MATCH_PRESERVE, 2), S_OK, count_is(2)},
        {"an interval a window can have", interval(DXUT_MATCH_CLOSEST, D3DPRESENT_INTERVAL_ONE), S_OK,
         interval_is(D3DPRESENT_INTERVAL_ONE)},
        {"an interval a window cannot have", interval(DXUT_MATCH_CLOSEST, D3DPRESENT_INTERVAL_TWO), S_OK,
         interval_is(D3DPRESENT_INTERVAL_IMMEDIATE)},
        {"that interval kept", interval(DXUT_MATCH_PRESERVE, D3DPRESENT_INTERVAL_TWO), NO_DEVICE, nothing},
        {"a swap effect that exists",
         [](_DXUTDeviceSettings *wanted, _DXUTMatchOptions *options) {
             wanted->pp.SwapEffect = D3DSWAPEFFECT_COPY;
             options->m_swap_effect = DXUT_MATCH_CLOSEST;
         },
         S_OK, [](const _DXUTDeviceSettings &found) { EXPECT_EQ(found.pp.SwapEffect, D3DSWAPEFFECT_COPY); }},
        {"a swap effect that does not",
         [](_DXUTDeviceSettings *wanted, _DXUTMatchOptions *options) {
             // A swap-effect value the search does not know is replaced by discard.
             wanted->pp.SwapEffect = static_cast<D3DSWAPEFFECT>(9);
             options->m_swap_effect = DXUT_MATCH_CLOSEST;
         },
         S_OK, [](const _DXUTDeviceSettings &found) { EXPECT_EQ(found.pp.SwapEffect, D3DSWAPEFFECT_DISCARD); }},
        {"no vertex processing named",
         [](_DXUTDeviceSettings *wanted, _DXUTMatchOptions *options) {
             // The flag value wanted is kept, and hardware vertex processing is added to it.
             wanted->BehaviorFlags = 0x2;
             options->m_vertex_processing = DXUT_MATCH_CLOSEST;
         },
         S_OK,
         [](const _DXUTDeviceSettings &found) {
             EXPECT_EQ(found.BehaviorFlags, 0x2u | D3DCREATE_HARDWARE_VERTEXPROCESSING);
         }},
        {"present flags kept, the depth buffer discarded",
         [](_DXUTDeviceSettings *wanted, _DXUTMatchOptions *options) {
             // The flag value wanted is kept, and depth-stencil discarding is added to it.
             wanted->pp.Flags = 0x1;
             options->m_present_flags = DXUT_MATCH_CLOSEST;
         },
         S_OK,
         [](const _DXUTDeviceSettings &found) {
             EXPECT_EQ(found.pp.Flags, 0x1u | D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL);
         }},
        {"a refresh rate the display lacks",
         [](_DXUTDeviceSettings *wanted, _DXUTMatchOptions *options) {
             *wanted = Wanted(false, 1024, 768);
             // Every default mode runs at 60 Hz, so a preserved 75 Hz fails.
             wanted->pp.FullScreen_RefreshRateInHz = 75;
             options->m_refresh_rate = DXUT_MATCH_PRESERVE;
         },
         NO_DEVICE, nothing},
        {"the second adapter, which does not exist",
         [](_DXUTDeviceSettings *wanted, _DXUTMatchOptions *) { wanted->AdapterOrdinal = 1; }, NO_DEVICE, nothing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a windowed 800 x 600 and the engine's options, then applies its
        // own changes. Results are checked only on success, since a failed search's output is not
        // inspected.
        _DXUTDeviceSettings wanted = Wanted(true, 800, 600), found = {};
        _DXUTMatchOptions options = EngineOptions(false);
        c.ask(&wanted, &options);
        ASSERT_EQ(DXUTFindValidDeviceSettings(&found, &wanted, &options), c.result);
        if (c.result == S_OK)
            c.check(found);
    }
}

TEST_F(DxutEnumerationTest, WhatTheEnumerationListsOfAnAdapter)
{
    SetDisplay({{1024, 768, 32, 75}, {800, 600, 16, 60}, {1024, 768, 32, 60}, {800, 600, 32, 60}, {320, 200, 8, 70}},
               {1024, 768, 32, 60});
    // The device object's own callback asks its Direct3D object.
    eng_d3d = d3d;
    HRESULT result = Enumerate(EngDeviceDX9IsDeviceAcceptableCB);
    eng_d3d = nullptr;
    ASSERT_EQ(result, S_OK);
    EXPECT_TRUE(DxutEnumerationIsDone());
    ASSERT_EQ(AdapterCount(), 1);
    _DxutEnumAdapterInfo *adapter = Adapter(0);
    ASSERT_NE(adapter, nullptr);
    // A single adapter whose name appears in no other adapter gets no ordinal suffix.
    EXPECT_STREQ(adapter->m_unique_description, "Headless Display");

    // Modes of the engine's formats, by width, height, format and refresh rate.
    const D3DDISPLAYMODE expected_modes[] = {{800, 600, 60, D3DFMT_X8R8G8B8},
                                             {800, 600, 60, D3DFMT_R5G6B5},
                                             {1024, 768, 60, D3DFMT_X8R8G8B8},
                                             {1024, 768, 75, D3DFMT_X8R8G8B8}};
    // The 8-bit 320 x 200 mode is dropped, and the 16-bit 800 x 600 is kept as R5G6B5, which
    // leaves four modes. Only width, rate and format are compared.
    ASSERT_EQ(adapter->m_display_modes->GetNumElements(), 4);
    for (int i = 0; i < 4; i++) {
        auto *mode = static_cast<D3DDISPLAYMODE *>(adapter->m_display_modes->GetElementData(i, sizeof(D3DDISPLAYMODE)));
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->Width, expected_modes[i].Width) << i;
        EXPECT_EQ(mode->RefreshRate, expected_modes[i].RefreshRate) << i;
        EXPECT_EQ(mode->Format, expected_modes[i].Format) << i;
    }

    // One hardware device; a combination for every back-buffer format on
    // each of the two formats shown, windowed and full screen.
    ASSERT_EQ(adapter->m_device_infos->GetNumElements(), 1);
    auto *device = static_cast<_DxutEnumDeviceInfo *>(adapter->m_device_infos->GetElementData(0, sizeof(_DxutEnumDeviceInfo)));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->m_device_type, D3DDEVTYPE_HAL);
    // 2 x 8 x 2 = 32: two adapter formats, eight back-buffer formats each, windowed and full
    // screen.
    EXPECT_EQ(device->m_settings_combos->GetNumElements(), 2 * 8 * 2);
    auto *combo = static_cast<_DxutEnumDeviceSettingsCombo *>(
        device->m_settings_combos->GetElementData(1, sizeof(_DxutEnumDeviceSettingsCombo)));
    ASSERT_NE(combo, nullptr);
    // The second combination pairs the X8R8G8B8 adapter format with an R8G8B8 windowed back
    // buffer.
    EXPECT_EQ(combo->m_adapter_format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(combo->m_back_buffer_format, D3DFMT_R8G8B8);
    EXPECT_EQ(combo->m_windowed, 1);
    // Each combination points back at the adapter and device records that own it.
    EXPECT_EQ(combo->m_adapter_info, adapter);
    EXPECT_EQ(combo->m_device_info, device);

    // Reads each element of a list as an unsigned value, in list order.
    auto values = [](EngLinkedList *list) {
        std::vector<unsigned> found;
        for (int i = 0; i < list->GetNumElements(); i++)
            found.push_back(*static_cast<unsigned *>(list->GetElementData(i, sizeof(unsigned))));
        return found;
    };
    EXPECT_EQ(values(combo->m_depth_stencil_formats),
              (std::vector<unsigned>{D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32}));
    EXPECT_EQ(values(combo->m_multisample_types), (std::vector<unsigned>{0, 1, 2, 4, 8}));
    // Qualities line up with the types one to one: type 1 has four levels, and the others have one
    // each.
    EXPECT_EQ(values(combo->m_multisample_qualities), (std::vector<unsigned>{1, 4, 1, 1, 1}));
    // A window is shown at once or at every refresh, never more seldom.
    EXPECT_EQ(values(combo->m_present_intervals),
              (std::vector<unsigned>{D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
                                     D3DPRESENT_INTERVAL_ONE}));
    // No depth-stencil and multisample pairing is recorded as conflicting.
    EXPECT_EQ(combo->m_ds_ms_conflicts->GetNumElements(), 0);
}

TEST_F(DxutEnumerationTest, TheAcceptanceCallbackChoosesTheBackBuffers)
{
    // Accepts only R5G6B5 back buffers, whatever the caps, adapter format or windowed flag.
    auto only_16_bits = [](D3DCAPS9 *, D3DFORMAT, D3DFORMAT back_buffer_format, char) -> char {
        return back_buffer_format == D3DFMT_R5G6B5;
    };
    ASSERT_EQ(Enumerate(only_16_bits), S_OK);
    _DXUTDeviceSettings wanted = Wanted(true, 800, 600), found;
    ASSERT_EQ(DXUTFindValidDeviceSettings(&found, &wanted, nullptr), S_OK);
    // The window still sits on the desktop's X8R8G8B8 adapter format, with the only accepted back
    // buffer and D16 depth.
    EXPECT_EQ(found.AdapterFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(found.pp.BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(found.pp.AutoDepthStencilFormat, D3DFMT_D16);
}

TEST_F(DxutEnumerationTest, WithoutAFittingCombinationTheSearchSaysNoCompatibleDevice)
{
    // Full screen on a display without modes.
    SetDisplay({}, DESKTOP_1080);
    ASSERT_EQ(Enumerate(), S_OK);
    _DXUTDeviceSettings wanted = Wanted(false, 800, 600), found;
    _DXUTMatchOptions options = EngineOptions(false);
    // With no modes, full screen finds nothing, while a window needs only the desktop and
    // succeeds.
    EXPECT_EQ(DXUTFindValidDeviceSettings(&found, &wanted, &options), NO_DEVICE);
    wanted.pp.Windowed = TRUE;
    EXPECT_EQ(DXUTFindValidDeviceSettings(&found, &wanted, &options), S_OK);

    // Not even no multisampling: no combination, no device, no adapter.
    D3D9RecordingFailCall("CheckDeviceMultiSampleType", D3DERR_NOTAVAILABLE, -1);
    ASSERT_EQ(Enumerate(), S_OK);
    EXPECT_EQ(AdapterCount(), 0);
    EXPECT_EQ(DXUTFindValidDeviceSettings(&found, &wanted, nullptr), NO_DEVICE);
    // Neither failure logged an error line.
    EXPECT_EQ(StoredLines(), std::vector<std::string>());
}

TEST_F(DxutEnumerationTest, AdaptersSharingADescriptionAreToldApartByOrdinal)
{
    struct Case {
        std::vector<const char *> names;
        std::vector<std::string> descriptions;
    };
    // Descriptions that match ignoring case, like Screen and SCREEN, make every adapter in the
    // enumeration take " (#ordinal)", even a unique one such as Middle. Without a duplicate, no
    // suffix is added.
    const Case cases[] = {
        {{"Screen", "SCREEN"}, {"Screen (#0)", "SCREEN (#1)"}},
        {{"Left", "Middle", "left"}, {"Left (#0)", "Middle (#1)", "left (#2)"}},
        {{"Left", "Right"}, {"Left", "Right"}},
        {{"Only"}, {"Only"}},
    };
    for (const Case &c : cases) {
        SetDisplayNames(c.names);
        ASSERT_EQ(Enumerate(), S_OK);
        ASSERT_EQ(AdapterCount(), static_cast<int>(c.descriptions.size()));
        for (size_t i = 0; i < c.descriptions.size(); i++) {
            _DxutEnumAdapterInfo *adapter = Adapter(static_cast<int>(i));
            ASSERT_NE(adapter, nullptr);
            // Ordinals follow the display order.
            EXPECT_EQ(adapter->m_adapter_ordinal, i);
            EXPECT_EQ(adapter->m_unique_description, c.descriptions[i]);
        }
    }
    // An adapter whose identity cannot be had is left out.
    SetDisplayNames({"Screen", "Screen"});
    // The identifier query fails once; the first adapter is dropped and an error line is logged.
    D3D9RecordingFailCall("GetAdapterIdentifier", E_FAIL);
    ASSERT_EQ(Enumerate(), S_OK);
    EXPECT_TRUE(WasStored(" <ERROR>  ( DxutEnumerationDoEnumerate )    GetAdapterIdentifier: An undetermined error "
                          "occurred inside the Direct3D subsystem."));
    _DxutEnumAdapterInfo *adapter = nullptr;
    // Ordinal 0 is no longer found, and ordinal 1's Screen stands alone, so it gets no suffix.
    EXPECT_FALSE(DxutEnumerationGetAdapterInfoNew(0, &adapter));
    ASSERT_TRUE(DxutEnumerationGetAdapterInfoNew(1, &adapter));
    EXPECT_STREQ(adapter->m_unique_description, "Screen");
}

TEST_F(DxutEnumerationTest, MisuseIsToldAndChangesNothing)
{
    _DXUTDeviceSettings wanted = Wanted(true, 800, 600), found = {};
    // No enumeration yet.
    EXPECT_FALSE(DxutEnumerationIsDone());
    // Before Init, listing and searching fail with E_FAIL and log a line rather than showing a
    // popup.
    EXPECT_EQ(DxutEnumerationDoEnumerate(d3d, nullptr), E_FAIL);
    EXPECT_EQ(DXUTFindValidDeviceSettings(&found, &wanted, nullptr), E_FAIL);
    EXPECT_TRUE(WasStored(" <ERROR>  ( DxutEnumerationDoEnumerate )    No dxut_enum"));
    EXPECT_TRUE(WasStored(" <ERROR>  ( DXUTFindValidDeviceSettings )    No dxut_enum"));

    // Made, not yet listed; then listing without a Direct3D object.
    ASSERT_TRUE(DxutEnumerationInit());
    // After Init but before any listing, a search shows the "Enumeration not done" popup, and a
    // null output shows "Invalid Arguments".
    EXPECT_EQ(DXUTFindValidDeviceSettings(&found, &wanted, nullptr), E_FAIL);
    EXPECT_EQ(DXUTFindValidDeviceSettings(nullptr, &wanted, nullptr), E_FAIL);
    eng_d3d = nullptr;
    // Both the argument and eng_d3d are null, so no Direct3D object is available.
    EXPECT_EQ(DxutEnumerationDoEnumerate(nullptr, nullptr), E_FAIL);
    EngLinkedList *adapters = nullptr;
    // No adapter list is given out while the enumeration is unlisted.
    EXPECT_FALSE(DxutEnumerationGetAdapterInfoListNew(&adapters));
    const std::vector<std::pair<std::string, std::string>> popups = {
        {"DXUTFindValidDeviceSettings", "Enumeration not done"},
        {"DXUTFindValidDeviceSettings", "Invalid Arguments"},
        {"DxutEnumerationDoEnumerate", "No Direct 3D Object"}};
    // Exactly these three popups appear, in call order; the failures before Init showed none.
    ASSERT_EQ(TestHooks::message_boxes.size(), popups.size());
    for (size_t i = 0; i < popups.size(); i++) {
        EXPECT_EQ(TestHooks::message_boxes[i].caption, popups[i].first);
        EXPECT_EQ(TestHooks::message_boxes[i].text, popups[i].second);
    }
    // The failed searches left the output unwritten.
    EXPECT_EQ(found.pp.BackBufferWidth, 0u);

    // Listed, then gone.
    ASSERT_EQ(DxutEnumerationDoEnumerate(d3d, nullptr), S_OK);
    EXPECT_TRUE(DxutEnumerationIsDone());
    DxutEnumerationDestroy();
    // Destroy clears the global enumeration, after which it reports not done and finds no adapter.
    EXPECT_EQ(dxut_enum, nullptr);
    EXPECT_FALSE(DxutEnumerationIsDone());
    _DxutEnumAdapterInfo *adapter = nullptr;
    EXPECT_FALSE(DxutEnumerationGetAdapterInfoNew(0, &adapter));
}

} // namespace
