/*
 * Creates, replaces and tears down the Direct3D 9 device of the main window, runs each frame's
 * scene and present, and can stall the processor until the graphics processor has caught up.
 * Create goes through SetupCreate: DxDevicesInit loads d3d9.dll from the system directory and
 * makes the shared eng_d3d object, the hardware is listed once, and DXUTFindValidDeviceSettings
 * picks settings that DoChangeDevice turns into eng_d3d_device. Init3DEnvironment then reads the
 * back-buffer description and caps that the coordinate conversions and other members rely on.
 * BeginRendering, EndRendering and SwapBuffers track an open scene and a lost device, and a lost
 * device is re-created through the window after a wait. The two sync methods keep their query and
 * surfaces in file-level state, which Destroy releases before the device, the Direct3D object and
 * the runtime library.
 */
#include "engine/runtime/EngDeviceDX9.h"
#include "engine/core/EngDebug.h"
#include "engine/core/EngMemory.h"
#include "engine/core/EngMisc.h"
#include "engine/runtime/EngDevice.h"
#include "engine/runtime/EngMain.h"
#include "engine/runtime/EngProgram.h"
#include "engine/runtime/EngUtilsDX9.h"
#include "engine/runtime/EngWindow.h"
#include "platform/d3d9/D3D9Backend.h"
#include "platform/d3d9/D3DX9.h"

#include <cstring>

EngDeviceDX9 *eng_device_dx9 = nullptr;
IDirect3D9 *eng_d3d = nullptr;
IDirect3DDevice9 *eng_d3d_device = nullptr;
// Written by DoChangeDevice after each successful CreateDevice; a failed creation leaves the
// previous value.
D3DFORMAT eng_d3d_back_buffer_format = D3DFMT_UNKNOWN;

namespace {

// Signature of the Direct3DCreate9 export, which is called through a pointer obtained with
// GetProcAddress.
typedef IDirect3D9 *(*Direct3DCreate9Function)(UINT sdk_version);

// Handed to D3D9SetErrorReport; the text goes in as a "%s" argument, so percent signs in it are
// printed as they are rather than read as format directives.
void ReportDeviceError(const char *where, const char *text)
{
    DebugError(where, "%s", text);
}

// The device's runtime.
HMODULE d3d9_library = nullptr;
// Non-null only while the runtime is loaded; EngDeviceDX9LoadD3D9 uses it as its done flag, and
// Destroy clears it together with the module handle.
Direct3DCreate9Function d3d9_create = nullptr;

// What the two ways of waiting for the graphics processor keep.
IDirect3DQuery9 *sync_query = nullptr;
// Used in turn by the locked-surface method; sync_surface_next indexes the one to fill next, so it
// is always 0 or 1.
IDirect3DSurface9 *sync_surfaces[2] = {nullptr, nullptr};
int sync_surface_next = 0;
// -1 until a method has run; a negative method passed to DoSyncGpuWithCpu falls back to this
// value.
signed char sync_method_last = -1;

// How long a lost device rests before it is made again, in program seconds.
const double LOST_DEVICE_WAIT = 5.0;

// Serves both as the place name in popups and as the allocation tag of the settings copy.
const char CHANGE_DEVICE[] = "EngDeviceDX9::DoChangeDevice";

// Each pointer is nulled after release, so the creation loop, which skips slots that are not null,
// makes the surface again on the next use.
void ReleaseSyncSurfaces()
{
    for (IDirect3DSurface9 *&surface : sync_surfaces)
        if (surface) {
            surface->Release();
            surface = nullptr;
        }
}

// value x to / from, in 64 bits: a point far outside a huge window must not
// overflow.
int Rescale(int value, int to, int from)
{
    // Example: 2,000,000 * 3840 overflows 32 bits, but in 64 bits it gives 7,680,000,000, and
    // dividing by 1920 gives 4,000,000. Division truncates toward zero, and from must not be 0,
    // which callers check through KnowsShownSize.
    return static_cast<int>(static_cast<long long>(value) * to / from);
}

} // namespace

bool EngDeviceDX9LoadD3D9()
{
    // A runtime already loaded is reused, so repeated calls cost nothing.
    if (d3d9_create)
        return true;
    char path[261];
    UINT length = GetSystemDirectoryA(path, sizeof(path));
    // GetSystemDirectoryA returns 0 on failure and the size it needs when the buffer is too small,
    // so a length at or above the buffer size means the path did not fit.
    if (length == 0 || length >= sizeof(path))
        return false;
    EngSafeStrcpy(path + length, "\\d3d9.dll", sizeof(path) - length);
    // Loading by full path in the system directory means a d3d9.dll elsewhere on the search path
    // is not picked up.
    d3d9_library = LoadLibraryA(path);
    if (!d3d9_library)
        return false;
    d3d9_create = reinterpret_cast<Direct3DCreate9Function>(GetProcAddress(d3d9_library, "Direct3DCreate9"));
    // Without the export the library is freed at once, so the next call tries the whole load
    // again.
    if (!d3d9_create) {
        FreeLibrary(d3d9_library);
        d3d9_library = nullptr;
        return false;
    }
    return true;
}

IDirect3D9 *EngDeviceDX9Direct3DCreate9(UINT sdk_version)
{
    // Null when the runtime cannot be loaded or when Direct3DCreate9 refuses the given SDK
    // version.
    return EngDeviceDX9LoadD3D9() ? d3d9_create(sdk_version) : nullptr;
}

// The last parameter is not read. A back-buffer format is accepted only if a texture of that
// format supports blending after the pixel shader on that adapter and device type; without eng_d3d
// or caps every format is refused.
char EngDeviceDX9IsDeviceAcceptableCB(D3DCAPS9 *caps, D3DFORMAT adapter_format, D3DFORMAT back_buffer_format, char)
{
    if (!eng_d3d || !caps)
        return 0;
    return eng_d3d->CheckDeviceFormat(caps->AdapterOrdinal, caps->DeviceType, adapter_format,
                                      D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE,
                                      back_buffer_format) == S_OK;
}

// No main window, or an aa_type of 0, gives no multisampling. Direct3D 9 requires the discard swap
// effect for a multisampled back buffer, so any other type forces it.
D3DPRESENT_PARAMETERS *DXUTApplyWindowMultisample(D3DPRESENT_PARAMETERS *parameters)
{
    if (!parameters)
        return nullptr;
    const _EngCreateWindowParms *parms = eng_main_window ? eng_main_window->GetCreateParms() : nullptr;
    if (parms && parms->aa_type != 0) {
        parameters->MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(parms->aa_type);
        parameters->MultiSampleQuality = static_cast<DWORD>(parms->aa_quality);
    } else {
        parameters->MultiSampleType = D3DMULTISAMPLE_NONE;
        parameters->MultiSampleQuality = 0;
    }
    if (parameters->MultiSampleType != D3DMULTISAMPLE_NONE)
        parameters->SwapEffect = D3DSWAPEFFECT_DISCARD;
    return parameters;
}

// The window handle is taken once, here; an owner without a window leaves it null, and
// DoChangeDevice then refuses to make a device.
EngDeviceDX9::EngDeviceDX9(EngDevice *owner)
    : m_owner(owner), m_window_handle(nullptr), m_d3d_ready(0), m_lost(0), m_lost_time(0.0), m_settings(nullptr),
      m_back_buffer_desc(), m_shown_width(0), m_shown_height(0), m_caps()
{
    EngWindow *window = owner ? owner->GetWindow() : nullptr;
    m_window_handle = window ? window->GetWindowHandle() : nullptr;
    ClearDxutState();
    SetDefaults();
}

void EngDeviceDX9::ClearDxutState()
{
    // Dropping any earlier hardware list makes SetupCreate enumerate again for this object.
    DxutEnumerationDestroy();
}

EngDeviceDX9::~EngDeviceDX9()
{
    // Destroy releases the shared device, the Direct3D object and the runtime, so other device
    // objects lose them too.
    Destroy();
    m_d3d_ready = 0;
}

bool EngDeviceDX9::DxDevicesInit()
{
    // A second call after success does nothing; m_d3d_ready is only set once eng_d3d exists.
    if (m_d3d_ready && eng_d3d)
        return true;
    if (!D3DXCheckVersion(D3D_SDK_VERSION, D3DX_SDK_VERSION)) {
        // If the current SDK version is refused, SDK version 31 is tried, which the log line names
        // as DirectX 9.0b; only when both fail does start-up stop.
        if (!D3DXCheckVersion(31, D3DX_SDK_VERSION)) {
            EngMiscShowPopupMessage(EMPT_ERROR, "Error", "Incorrect DirectX Version");
            return false;
        }
        DebugInfo("[DxDevices] Init - Warning - Using DirectX V9.0b");
    }
    if (!eng_d3d) {
        eng_d3d = EngDeviceDX9Direct3DCreate9(D3D_SDK_VERSION);
        if (!eng_d3d) {
            // The object creation falls back to version 31 in the same way.
            eng_d3d = EngDeviceDX9Direct3DCreate9(31);
            if (eng_d3d)
                DebugInfo("[DxDevices] Init - Warning - Created DirectX V9.0b");
        }
        if (!eng_d3d) {
            EngMiscShowPopupMessage(EMPT_ERROR, "Error", "Could not create Direct3D Object");
            return false;
        }
    }
    m_d3d_ready = 1;
    return true;
}

bool EngDeviceDX9::Create(char windowed, int width, int height, int bits, int refresh_rate)
{
    // The device must exist before ApplyDefaultStates sends the remembered states to it.
    if (!SetupCreate(windowed, width, height, bits, refresh_rate))
        return false;
    ApplyDefaultStates();
    // The texture cursor comes with every device; a cursor that does not load
    // gives way to the system's, and the device stands all the same.
    _EngWindowTextureCursor *cursor = eng_main_window ? eng_main_window->GetTextureCursor_PC() : nullptr;
    // The load's result becomes SetupTextureCursor's loaded flag, so a failed load switches to the
    // system cursor.
    if (cursor && cursor->in_use)
        SetupTextureCursor(cursor->texture.LoadFromFileUsingExt(cursor->filename, 1, cursor->option1,
                                                                static_cast<_EngTextureFileExt>(cursor->option2), 0));
    return true;
}

bool EngDeviceDX9::SetupCreate(char windowed, int width, int height, int bits, int)
{
    const char *where = "EngDeviceDX9::SetupCreate";
    if (!DxDevicesInit())
        return false;
    // The hardware is listed once and kept for later device changes; a
    // failed listing shows as no valid settings below.
    if (!DxutEnumerationIsDone() && DxutEnumerationInit())
        DxutEnumerationDoEnumerate(eng_d3d, EngDeviceDX9IsDeviceAcceptableCB);

    _DXUTDeviceSettings wanted;
    // Zeroing leaves the adapter format D3DFMT_UNKNOWN, the adapter ordinal 0 and every other
    // field 0 unless it is set below.
    std::memset(&wanted, 0, sizeof(wanted));
    wanted.pp.Windowed = windowed;
    wanted.pp.BackBufferWidth = static_cast<UINT>(width);
    wanted.pp.BackBufferHeight = static_cast<UINT>(height);
    // A window's size is kept within the monitor the window is on.
    wanted.pp.hDeviceWindow = m_window_handle;
    DXUTApplyWindowMultisample(&wanted.pp);
    // Bits count only in full screen. Example: windowed with 32 bits leaves the format open; full
    // screen with 24 bits sets no format, yet the adapter format is still matched as closest to
    // the zeroed value.
    bool full_screen_depth = !windowed && bits > 0;
    if (full_screen_depth && bits == 32)
        wanted.AdapterFormat = D3DFMT_X8R8G8B8;
    else if (full_screen_depth && bits == 16)
        wanted.AdapterFormat = D3DFMT_R5G6B5;

    // The device is always made on the first adapter.
    _DXUTMatchOptions match = {};
    match.m_adapter_ordinal = DXUT_MATCH_PRESERVE;
    match.m_windowed = DXUT_MATCH_PRESERVE;
    // The resolution may move to the nearest valid one, while window mode, adapter and
    // multisampling stay as asked.
    match.m_resolution = DXUT_MATCH_CLOSEST;
    match.m_multisample = DXUT_MATCH_PRESERVE;
    if (full_screen_depth)
        match.m_adapter_format = DXUT_MATCH_CLOSEST;

    // The same struct is both the request and the result, so on success wanted holds the settings
    // actually chosen.
    if (FAILED(DXUTFindValidDeviceSettings(&wanted, &wanted, &match))) {
        DebugError(where, "Could not find valid settings");
        EngMiscShowPopupMessage(EMPT_ERROR, "EngDeviceDX9::Create", "Could not find valid settings");
        return false;
    }
    // DoChangeDevice shows its own popups, so only a log line is added here.
    if (!DoChangeDevice(&wanted)) {
        DebugError(where, "Could not change device");
        return false;
    }
    return true;
}

bool EngDeviceDX9::DoChangeDevice(const _DXUTDeviceSettings *settings)
{
    if (!eng_d3d) {
        EngMiscShowPopupMessage(EMPT_ERROR, CHANGE_DEVICE, "No Direct3D Object");
        return false;
    }
    if (!m_window_handle) {
        EngMiscShowPopupMessage(EMPT_ERROR, CHANGE_DEVICE, "No parent window");
        return false;
    }
    // The copy is made before the old settings are freed, so running out of memory leaves the
    // previous settings in place.
    _DXUTDeviceSettings *copy = static_cast<_DXUTDeviceSettings *>(EngMalloc(sizeof(*copy), CHANGE_DEVICE, 0));
    if (!copy) {
        EngMiscShowPopupMessage(EMPT_ERROR, CHANGE_DEVICE, "No memory");
        return false;
    }
    *copy = *settings;
    // The previous settings are only needed to know that there were some:
    // they go at once, so no way out of here leaves them behind.
    bool had_settings = m_settings != nullptr;
    if (m_settings)
        EngFree(m_settings, 0, CHANGE_DEVICE);
    m_settings = copy;

    // The old device is released before the new one is made; eng_d3d_device is null in between.
    // Passing 0 keeps the settings just installed.
    Cleanup3DEnvironment(0);
    // The software-renderer warning appears only for the first device of this object.
    if (!had_settings && copy->DeviceType == D3DDEVTYPE_REF)
        EngMiscShowPopupMessage(EMPT_WARNING, nullptr, "Switching to sofware renderer and no hardware renderer found.");

    // The window's anti-aliasing choice is applied again to the copy, so settings passed in from
    // elsewhere follow the window too.
    D3DPRESENT_PARAMETERS *pp = DXUTApplyWindowMultisample(&copy->pp);
    // Frames are never held back for the display's refresh.
    pp->FullScreen_RefreshRateInHz = 0;
    pp->PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // Failures the device finds after the call that caused them (GL errors
    // of draws sent together) come to the error reporter.
    D3D9SetErrorReport(ReportDeviceError);
    HRESULT result = eng_d3d->CreateDevice(copy->AdapterOrdinal, copy->DeviceType, m_window_handle,
                                           copy->BehaviorFlags, pp, &eng_d3d_device);
    if (result != S_OK) {
        // A failed CreateDevice leaves the object without a device, and eng_d3d_device stays null.
        eng_d3d_device = nullptr;
        // Running out of video memory with multisampling on gets the advice to lower anti-aliasing
        // or resolution; without multisampling it gets a plain message; any other failure is
        // logged with its code first.
        if (result == D3DERR_OUTOFVIDEOMEMORY && pp->MultiSampleType != D3DMULTISAMPLE_NONE) {
            EngMiscShowPopupMessage(EMPT_ERROR, "Cannot Create Direct 3D Device",
                                    "Try turning off anti aliasing, or running in a lower resolution.");
        } else if (result == D3DERR_OUTOFVIDEOMEMORY) {
            EngMiscShowPopupMessage(EMPT_ERROR, CHANGE_DEVICE, "Could not create the Direct3D device");
        } else {
            EngUtilsDX9_CheckResult(CHANGE_DEVICE, "CreateDevice", result);
            EngMiscShowPopupMessage(EMPT_ERROR, CHANGE_DEVICE, "Error creating the Direct3D device");
        }
        return false;
    }

    // The anti-aliasing render state follows the multisample type just used, whether or not it was
    // on before.
    if (pp->MultiSampleType != D3DMULTISAMPLE_NONE)
        EngUtilsDX9_CheckResult("DXUTChangeDevice", "SetRenderState(MS-On)",
                                eng_d3d_device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE));
    else
        EngUtilsDX9_CheckResult("DXUTChangeDevice", "SetRenderState(MS-Off)",
                                eng_d3d_device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, FALSE));

    // The client area the back buffer is shown over from now on. In full
    // screen on a desktop of several monitors that is the monitor, while the
    // back buffer takes the first display's nearest mode.
    RECT client;
    // If GetClientRect fails, the shown size stays 0 x 0 from the cleanup, so KnowsShownSize is
    // false and the conversions leave points as they are.
    if (GetClientRect(m_window_handle, &client)) {
        m_shown_width = client.right - client.left;
        m_shown_height = client.bottom - client.top;
    }

    eng_d3d_back_buffer_format = pp->BackBufferFormat;
    EngWindow *window = m_owner ? m_owner->GetWindow() : nullptr;
    // The refresh rate, set to 0 above, keeps the one the measures have.
    if (window)
        window->SetScreenMetrics(static_cast<char>(pp->Windowed), static_cast<int>(pp->BackBufferWidth),
                                 static_cast<int>(pp->BackBufferHeight),
                                 EngUtilsDX9_GetBitdepthFromFormat(pp->BackBufferFormat, nullptr, 1),
                                 static_cast<int>(pp->FullScreen_RefreshRateInHz));
    // A failure here, or in the adapter lookup below, returns false while the new device stays in
    // place.
    if (!Init3DEnvironment()) {
        EngMiscShowPopupMessage(EMPT_ERROR, CHANGE_DEVICE, "Init3DEnvironment() failed");
        return false;
    }
    _DxutEnumAdapterInfo *adapter = nullptr;
    if (!DxutEnumerationGetAdapterInfoNew(copy->AdapterOrdinal, &adapter)) {
        EngMiscShowPopupMessage(EMPT_ERROR, CHANGE_DEVICE, "DxutEnumerationGetAdapterInfoNew() failed");
        return false;
    }
    return true;
}

bool EngDeviceDX9::KnowsShownSize() const
{
    // All four sizes must be positive; a zero would reach Rescale as a divisor or give a scale of
    // 0.
    return m_shown_width > 0 && m_shown_height > 0 && m_back_buffer_desc.Width > 0 && m_back_buffer_desc.Height > 0;
}

// Example: a client area 1920 wide over a back buffer 1280 wide turns x 960 into 960 * 1280 / 1920
// = 640.
void EngDeviceDX9::ClientToBackBuffer(int *x, int *y) const
{
    if (!KnowsShownSize())
        return;
    *x = Rescale(*x, static_cast<int>(m_back_buffer_desc.Width), m_shown_width);
    *y = Rescale(*y, static_cast<int>(m_back_buffer_desc.Height), m_shown_height);
}

// The reverse of ClientToBackBuffer: 640 becomes 640 * 1920 / 1280 = 960. Truncation can lose a
// pixel on a round trip: client x 1 gives 0, which maps back to 0.
void EngDeviceDX9::BackBufferToClient(int *x, int *y) const
{
    if (!KnowsShownSize())
        return;
    *x = Rescale(*x, m_shown_width, static_cast<int>(m_back_buffer_desc.Width));
    *y = Rescale(*y, m_shown_height, static_cast<int>(m_back_buffer_desc.Height));
}

bool EngDeviceDX9::Init3DEnvironment()
{
    if (!eng_d3d_device) {
        DebugError("EngDeviceDX9::Init3DEnvironment", "No Device");
        return false;
    }
    if (!m_window_handle) {
        EngMiscShowPopupMessage(EMPT_ERROR, "EngDeviceDX9::Init3DEnvironment", "No parent window");
        return false;
    }
    // True once the device and window exist, whatever DXUTPrepareDevice reports.
    DXUTPrepareDevice();
    return true;
}

bool EngDeviceDX9::DXUTPrepareDevice()
{
    // Cleared first, so a failed GetBackBuffer leaves 0 x 0, which KnowsShownSize treats as
    // unknown.
    std::memset(&m_back_buffer_desc, 0, sizeof(m_back_buffer_desc));
    IDirect3DSurface9 *back_buffer = nullptr;
    if (eng_d3d_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back_buffer) == S_OK) {
        back_buffer->GetDesc(&m_back_buffer_desc);
        back_buffer->Release();
    }
    // Only the caps result decides the return value.
    return EngUtilsDX9_CheckResult("DXUTPrepareDevice", "GetDeviceCaps", eng_d3d_device->GetDeviceCaps(&m_caps));
}

void EngDeviceDX9::Cleanup3DEnvironment(char free_settings)
{
    // The settings go even when no device was made from them.
    if (free_settings && m_settings) {
        EngFree(m_settings, 0, "EngDeviceDX9::Cleanup3DEnvironment");
        m_settings = nullptr;
    }
    // Without a device only the settings are freed.
    if (!eng_d3d_device)
        return;
    // Release returns the count of references still held; above 0, other objects still hold the
    // device, and the pointer is dropped all the same.
    ULONG left = eng_d3d_device->Release();
    if (left > 0)
        DebugError("EngDeviceDX9::Cleanup3DEnvironment", "Graphics objects not released [%d]", static_cast<int>(left));
    eng_d3d_device = nullptr;
    // The sizes and caps belong to the device just released, so they go with it.
    std::memset(&m_back_buffer_desc, 0, sizeof(m_back_buffer_desc));
    m_shown_width = m_shown_height = 0;
    std::memset(&m_caps, 0, sizeof(m_caps));
}

void EngDeviceDX9::Destroy()
{
    // Both sync methods are cleaned up, whichever was used, because the query and the surfaces
    // belong to the device and must be released while it still exists.
    DoSyncGpuWithCpuUsingEvents(1);
    DoSyncGpuWithCpuUsingLockedSurfaces(1);
    EngDimDestroyVertexBuffer();
    if (eng_main_window)
        eng_main_window->GetTextureCursor_PC()->texture.Destroy();
    // Passing 1 also frees the settings, so a later Create starts with no previous settings and
    // can show the software-renderer warning again.
    Cleanup3DEnvironment(1);
    DxutEnumerationDestroy();
    if (eng_d3d_device) {
        eng_d3d_device->Release();
        eng_d3d_device = nullptr;
    }
    if (eng_d3d) {
        eng_d3d->Release();
        eng_d3d = nullptr;
    }
    // The runtime goes last, after every object made from it. Clearing d3d9_create lets
    // EngDeviceDX9LoadD3D9 load it again.
    if (d3d9_library) {
        FreeLibrary(d3d9_library);
        d3d9_library = nullptr;
        d3d9_create = nullptr;
    }
}

void EngDeviceDX9::SetupTextureCursor(char loaded)
{
    _EngWindowTextureCursor *cursor = eng_main_window ? eng_main_window->GetTextureCursor_PC() : nullptr;
    if (!cursor || !cursor->in_use)
        return;
    if (!loaded) {
        DebugError("EngDeviceDX9::Create", "Could not create texture cursor <%s>", cursor->filename);
        // in_use is cleared, so later calls neither retry the load nor scale the cursor.
        cursor->in_use = 0;
        // The system cursor takes over.
        if (eng_main_window->IsCursorShown()) {
            eng_main_window->HideMouseCursor();
            eng_main_window->ShowMouseCursor();
        }
        return;
    }
    // The scale flag picks the font scale, otherwise the screen ratio. Example: width 32 at scale
    // 1.5 draws 48 wide; hot_x 5 gives 7.5, truncated to 7.
    float scale_x = cursor->scale ? eng_font_scale_x : eng_screen_ratio_x;
    float scale_y = cursor->scale ? eng_font_scale_y : eng_screen_ratio_y;
    cursor->draw_width = static_cast<int>(cursor->width * scale_x);
    cursor->draw_height = static_cast<int>(cursor->height * scale_y);
    cursor->hot_x_scaled = static_cast<int>(cursor->hot_x * scale_x);
    cursor->hot_y_scaled = static_cast<int>(cursor->hot_y * scale_y);
}

bool EngDeviceDX9::BeginRendering()
{
    const char *where = "EngDeviceDX9::BeginRendering";
    if (m_lost) {
        // Frames wait for the device to come back, and for a while more.
        if (!eng_d3d_device || eng_d3d_device->TestCooperativeLevel() == D3DERR_DEVICELOST)
            return false;
        if (eng_main_window && eng_device && eng_main_program_time - m_lost_time > LOST_DEVICE_WAIT) {
            DebugInfo("Re-creating device that was lost.");
            m_lost_time = 0.0;
            m_lost = 0;
            eng_main_window->RequestDeviceRecreation();
        }
        return false;
    }
    if (!eng_d3d_device)
        return false;
    // A scene left open is closed before the new one begins.
    if (m_rendering) {
        DebugError(where, "Already rendering");
        EndRendering();
    }
    // m_rendering is set only when BeginScene succeeds, so a failed begin needs no EndRendering.
    if (!EngUtilsDX9_CheckResult(where, "BeginScene", eng_d3d_device->BeginScene()))
        return false;
    m_rendering = 1;
    return true;
}

bool EngDeviceDX9::BeginRenderingIfNeeded()
{
    // Returns false with a scene already open.
    if (m_rendering)
        return false;
    BeginRendering();
    return true;
}

void EngDeviceDX9::EndRendering()
{
    if (!eng_d3d_device)
        return;
    if (!m_rendering) {
        DebugError("EngDeviceDX9::EndRendering", "Not rendering");
        return;
    }
    // EndScene's result is not checked; the scene counts as closed either way.
    eng_d3d_device->EndScene();
    m_rendering = 0;
}

void EngDeviceDX9::SwapBuffers()
{
    const char *where = "EngDeviceDX9::SwapBuffers";
    if (!eng_d3d_device) {
        DebugError(where, "No device");
        return;
    }
    HRESULT result = eng_d3d_device->Present(nullptr, nullptr, nullptr, nullptr);
    // Only a lost device changes state; the other errors are only logged.
    if (result == D3DERR_DRIVERINTERNALERROR) {
        DebugError(where, "Internal Driver Error");
    } else if (result == D3DERR_DEVICELOST) {
        DebugInfo("Warning: Device Lost...");
        m_lost = 1;
        // The time of the first loss is kept through repeated lost presents, so they do not push
        // the recreation wait out; BeginRendering resets it when recreation is requested.
        if (m_lost_time == 0.0)
            m_lost_time = eng_main_program_time;
    } else if (result != S_OK) {
        DebugError(where, "Unexpected error.");
    }
}

void EngDeviceDX9::SyncWithGPU()
{
    const char *where = "EngDeviceDX9::SyncWithGPU";
    if (!eng_main_program || !eng_d3d_device)
        return;
    int method = eng_main_program->GetSyncWithGpuMethod();
    if (method < 0)
        return;
    // A failed method's objects are cleaned up before anything else is tried.
    if (DoSyncGpuWithCpu(static_cast<signed char>(method), 0))
        return;
    DoSyncGpuWithCpu(static_cast<signed char>(method), 1);
    DebugError(where, "Sync method %d failed", method);

    // A failing method is switched once, or turned off for the rest of the run.
    char try_other = eng_main_program->GetSyncWithGpuTryOther();
    if (try_other) {
        // Toggles between the two methods: method 0 failing tries 1, and any other failing method
        // tries 0.
        method = method == 0 ? 1 : 0;
        eng_main_program->SetSyncWithGpuMethod(1, method, try_other);
        DebugInfo("EngDeviceDX9::SyncWithGPU - Trying method %d ...", method);
        if (DoSyncGpuWithCpu(static_cast<signed char>(method), 0))
            return;
        DoSyncGpuWithCpu(static_cast<signed char>(method), 1);
        DebugError(where, "Sync method %d failed", method);
    }
    // Reached when the other method also failed or switching was not allowed.
    eng_main_program->SetSyncWithGpuMethod(0, -1, try_other);
}

bool EngDeviceDX9::DoSyncGpuWithCpu(signed char method, char cleanup)
{
    const char *where = "EngDeviceDX9::DoSyncGpuWithCpu";
    if (method < 0)
        method = sync_method_last;
    else
        sync_method_last = method;
    // A method other than 0 or 1 does nothing and counts as success.
    if (method == 0 && !DoSyncGpuWithCpuUsingLockedSurfaces(cleanup)) {
        DebugError(where, "DoSyncGpuWithCpuUsingLockedSurfaces() failed");
        return false;
    }
    if (method == 1 && !DoSyncGpuWithCpuUsingEvents(cleanup)) {
        DebugError(where, "DoSyncGpuWithCpuUsingEvents() failed");
        return false;
    }
    return true;
}

bool EngDeviceDX9::DoSyncGpuWithCpuUsingEvents(char cleanup)
{
    const char *where = "EngDeviceDX9::DoSyncGpuWithCpuUsingEvents";
    if (cleanup) {
        // The query is released even when no device is left, after logging that.
        if (sync_query) {
            if (!eng_d3d_device)
                DebugError(where, "Could not cleanup as device not ok");
            sync_query->Release();
            sync_query = nullptr;
        }
        return true;
    }
    if (!eng_d3d_device)
        return false;
    if (!sync_query) {
        // The event query is made once and reused on every later call.
        if (!EngUtilsDX9_CheckResult(where, "CreateQuery", eng_d3d_device->CreateQuery(D3DQUERYTYPE_EVENT, &sync_query)))
            return false;
        if (!sync_query) {
            DebugErrorCode(where, 'IERR');
            return false;
        }
    }
    // The end event marks the point after every command sent so far; a failed issue drops the
    // query so the next call makes a new one.
    if (!EngUtilsDX9_CheckResult(where, "Issue", sync_query->Issue(D3DISSUE_END))) {
        sync_query->Release();
        sync_query = nullptr;
        return false;
    }
    BOOL done = FALSE;
    // GetData with flush returns S_FALSE until the graphics processor reaches the event, so the
    // loop spins without sleeping; any other result, success or error, ends it, and the method
    // reports success.
    while (sync_query->GetData(&done, sizeof(done), D3DGETDATA_FLUSH) == S_FALSE) {
    }
    return true;
}

bool EngDeviceDX9::DoSyncGpuWithCpuUsingLockedSurfaces(char cleanup)
{
    const char *where = "EngDeviceDX9::DoSyncGpuWithCpuUsingLockedSurfaces";
    if (cleanup) {
        ReleaseSyncSurfaces();
        return true;
    }
    if (!eng_d3d_device)
        return false;
    // The two 16 x 16 surfaces in the default pool are made on first use; slots that already hold
    // a surface are kept.
    for (int i = 0; i < 2; i++) {
        if (sync_surfaces[i])
            continue;
        D3DFORMAT format = D3DFMT_UNKNOWN;
        // The format chosen with argument 1 is tried first, then the one chosen with argument 0.
        bool made = EngUtilsDX9_GetSupportedSurfaceFormat(&format, 1) &&
                    EngUtilsDX9_CheckResult(where, "CreateOffscreenPlainSurface(1)",
                                            eng_d3d_device->CreateOffscreenPlainSurface(
                                                16, 16, format, D3DPOOL_DEFAULT, &sync_surfaces[i], nullptr));
        if (!made)
            made = EngUtilsDX9_GetSupportedSurfaceFormat(&format, 0) &&
                   EngUtilsDX9_CheckResult(where, "CreateOffscreenPlainSurface",
                                           eng_d3d_device->CreateOffscreenPlainSurface(
                                               16, 16, format, D3DPOOL_DEFAULT, &sync_surfaces[i], nullptr));
        // Any failure releases both surfaces, so the next call starts over from none.
        if (!made) {
            ReleaseSyncSurfaces();
            DebugError(where, "Creation of surface %d failed", i);
            return false;
        }
    }
    // Fill one surface and read the other, filled a frame earlier: the read
    // waits for that fill, so the graphics processor is never more than a
    // frame behind.
    EngUtilsDX9_CheckResult(where, "ColorFill", eng_d3d_device->ColorFill(sync_surfaces[sync_surface_next], nullptr, 0));
    sync_surface_next = 1 - sync_surface_next;
    D3DLOCKED_RECT locked;
    // A failed lock is not reported, and the call still returns true.
    if (sync_surfaces[sync_surface_next]->LockRect(&locked, nullptr, D3DLOCK_READONLY) == S_OK)
        sync_surfaces[sync_surface_next]->UnlockRect();
    return true;
}

void EngDeviceDX9ResetForTests()
{
    // Only the indices and the last method are reset; any surfaces or query still held are left as
    // they are.
    sync_method_last = -1;
    sync_surface_next = 0;
    EngDeviceDX9ResetRenderStateForTests();
}
