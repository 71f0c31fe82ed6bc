// The device object's render state: every state it sets is remembered, so
// queries need no device call, setters skip calls that would change
// nothing, and a new device gets the same state back (ApplyDefaultStates).
#include "engine/core/EngDebug.h"
#include "engine/runtime/EngDeviceDX9.h"
#include "engine/runtime/EngUtilsDX9.h"
#include "engine/runtime/EngWindow.h"
#include "platform/d3d9/D3DX9.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Eleven Direct3D blend factors, filled by SetDefaults in the order zero, one, source colour,
// inverse source colour, source alpha, inverse source alpha, inverse destination colour, inverse
// destination alpha, destination colour, destination alpha and saturated source alpha.
int eng_device_blend_factors[11];

namespace {

// The one saved blending state, shared by every caller.
char saved_blending = 0;
// Copies of the on flag and both factors, written by a save in SaveOrRestoreBlendingState;
// saved_blending marks the single slot as full, so a second save is refused until a restore
// empties it.
char saved_blending_on = 0;
int saved_src_blend = 0;
int saved_dest_blend = 0;

// The lighting flag when all matrices were last pushed.
char pushed_lighting = 1;

// Row-major identity; CopyMatrix falls back to it when given a null source, so a null matrix
// anywhere in this file means identity.
const float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// size x client / screen, in 64 bits and limited to the int range: a huge
// viewport (a damaged picture's draw area) must not overflow.
int ScaleToClient(int size, int client, int screen)
{
    // For example, size 320 with client 1280 and screen 640 gives 655360 / 640 = 640. Callers must
    // pass a screen above zero; SetViewportToSize checks both screen sizes before calling.
    return EngMathTruncateToInt(static_cast<double>(static_cast<long long>(size) * client / screen));
}

// One row of BLENDING_TYPES: the D3DBLEND values sent as source and destination factors.
struct BlendPair {
    int src;
    int dest;
};

// The blending types: source and destination factors.
const BlendPair BLENDING_TYPES[] = {
    {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},       {D3DBLEND_SRCALPHA, D3DBLEND_SRCALPHA},
    {D3DBLEND_SRCALPHA, D3DBLEND_DESTCOLOR},         {D3DBLEND_ONE, D3DBLEND_SRCALPHA},
    {D3DBLEND_SRCCOLOR, D3DBLEND_SRCALPHA},          {D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR},
    {D3DBLEND_INVSRCCOLOR, D3DBLEND_INVSRCCOLOR},    {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
    {D3DBLEND_SRCALPHA, D3DBLEND_ONE},               {D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCALPHA},
    {D3DBLEND_ONE, D3DBLEND_ONE},                    {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE},
    {D3DBLEND_INVSRCCOLOR, D3DBLEND_ONE},            {D3DBLEND_SRCCOLOR, D3DBLEND_ONE},
    {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},           {D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA},
    {D3DBLEND_SRCCOLOR, D3DBLEND_ONE},               {D3DBLEND_ONE, D3DBLEND_INVSRCCOLOR},
    {D3DBLEND_DESTCOLOR, D3DBLEND_ONE},
};

// The table holds 19 pairs, so valid blending types run from 0 to 18.
const int BLENDING_TYPE_COUNT = sizeof(BLENDING_TYPES) / sizeof(BLENDING_TYPES[0]);

// Always writes 16 floats to the destination; the destination must hold that many.
void CopyMatrix(float *to, const float *from)
{
    std::memcpy(to, from ? from : IDENTITY, sizeof(float) * 16);
}

// Treats a 16-float row-major array as a D3DMATRIX, which has the same 4 by 4 float layout.
const D3DMATRIX *AsDx(const float *matrix)
{
    return reinterpret_cast<const D3DMATRIX *>(matrix);
}

// Does not test the device pointer itself; every caller checks eng_d3d_device first.
void SendRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    eng_d3d_device->SetRenderState(state, value);
}

} // namespace

// Puts the file-scope blending slot and pushed lighting flag back to their starting values, so no
// saved state carries over into a later run.
void EngDeviceDX9ResetRenderStateForTests()
{
    saved_blending = 0;
    saved_blending_on = 0;
    saved_src_blend = saved_dest_blend = 0;
    pushed_lighting = 1;
}

// Sets every remembered field without touching the device; ApplyDefaultStates later sends what a
// device needs.
void EngDeviceDX9::SetDefaults()
{
    const int factors[11] = {D3DBLEND_ZERO,         D3DBLEND_ONE,         D3DBLEND_SRCCOLOR,     D3DBLEND_INVSRCCOLOR,
                             D3DBLEND_SRCALPHA,     D3DBLEND_INVSRCALPHA, D3DBLEND_INVDESTCOLOR, D3DBLEND_INVDESTALPHA,
                             D3DBLEND_DESTCOLOR,    D3DBLEND_DESTALPHA,   D3DBLEND_SRCALPHASAT};
    // The table is copied from a local array so the D3DBLEND constants fill it in one step.
    std::memcpy(eng_device_blend_factors, factors, sizeof(factors));

    m_full_screen_viewport = {0, 0, 640, 480, 0.0f, 1.0f};
    m_viewport = {0, 0, 0, 0, 0.0f, 1.0f};
    std::memset(&m_material, 0, sizeof(m_material));
    // This is pi / 4 radians, a 45 degree vertical field of view used by SetPerspectiveProjection.
    m_field_of_view = 0.7853982f;
    m_aspect = 1.0f;
    m_near_plane = 0.01f;
    m_far_plane = 100.0f;
    m_depth_wanted = 1;
    m_texture_alpha_modulate = 0;
    m_texture_quality = 1;
    m_prepared_2d = 0;
    m_lighting = 1;
    m_depth_on = 1;
    m_two_sided = 0;
    m_clear_colour = 0;
    m_rendering = 0;
    m_viewport_full_screen = 1;
    m_all_level = 0;
    m_transform_level = 0;
    std::memset(m_stack_projection, 0, sizeof(m_stack_projection));
    std::memset(m_stack_view, 0, sizeof(m_stack_view));
    std::memset(m_stack_world, 0, sizeof(m_stack_world));
    std::memset(m_stack_transform, 0, sizeof(m_stack_transform));
    // No D3DBLEND value is -1, so the first EnableBlending always sends both factors.
    m_src_blend = -1;
    m_dest_blend = -1;
    m_blending_on = 0;
    m_crop_on = 0;
    // A null source gives identity, so all four matrices start as identity.
    CopyMatrix(m_projection, nullptr);
    CopyMatrix(m_view, nullptr);
    CopyMatrix(m_world, nullptr);
    CopyMatrix(m_reset_matrix, nullptr);
}

// Brings the remembered flags to what a freshly created device has: lighting and depth on, no 2D
// mode, empty matrix stacks, full-screen viewport. Nothing is sent here; the material becomes
// white in diffuse and ambient with all else zero.
void EngDeviceDX9::ResetStateFlags()
{
    std::memset(&m_material, 0, sizeof(m_material));
    m_material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m_material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    CopyMatrix(m_reset_matrix, nullptr);
    m_prepared_2d = 0;
    m_two_sided = 0;
    m_rendering = 0;
    m_all_level = 0;
    m_transform_level = 0;
    m_lighting = 1;
    m_depth_on = 1;
    m_viewport_full_screen = 1;
}

// Sends the remembered state to a new or reset device. ResetStateFlags must run first: it empties
// the stacks and sets the flags to the device's own defaults, so the setters below only send what
// differs, and it sets the material that SetMaterialToDefault then sends.
void EngDeviceDX9::ApplyDefaultStates()
{
    m_lost = 0;
    m_lost_time = 0.0;
    ResetStateFlags();
    // A null matrix makes the view identity, both remembered and on the device.
    SetViewMatrixToDxMatrix(nullptr);
    SetPerspectiveProjection();
    SetMaterialToDefault();
    SetNoTexture();
    // A negative quality keeps m_texture_quality and only sends its filters again.
    SetTextureQuality(-1);
    // The flag reads on already, so nothing is sent: the new device keeps its
    // own lighting, which is on.
    TurnOnLighting();
    // Only computes the full-screen rectangle; it is sent when a viewport setter next uses it.
    ComputeFullScreenViewport();
    // Sends the remembered depth wish, so a caller who turned depth off keeps it off on the new
    // device.
    EnableZBuffer(m_depth_wanted);
    if (eng_d3d_device) {
        SendRenderState(D3DRS_SPECULARENABLE, FALSE);
        SendRenderState(D3DRS_LOCALVIEWER, TRUE);
    }
    // Sets up texture stage alpha again in whichever mode was last chosen.
    if (m_texture_alpha_modulate)
        ModulateTextureAlphaWithColourAlpha();
    else
        BlendTextureAlphaWithColourAlpha();
    // The blending state is sent again as remembered.
    if (m_blending_on) {
        // The setters skip values they think are current, so the factors are forced to -1 and the
        // flag to off; EnableBlending then sends both factors and the enable. Without this the new
        // device would keep its own factors.
        int src = m_src_blend, dest = m_dest_blend;
        m_src_blend = m_dest_blend = -1;
        m_blending_on = 0;
        EnableBlending(src, dest);
    } else {
        // The flag is set on so DisableBlending really sends FALSE; the factors then go to -1 so
        // the next EnableBlending sends both.
        m_blending_on = 1;
        DisableBlending();
        m_src_blend = m_dest_blend = -1;
    }
}

// Viewport.

// The window's client area in back-buffer pixels: the client area itself,
// unless the back buffer is stretched over it (a window larger than its
// monitor).
bool EngDeviceDX9::GetClientInBackBuffer(HWND window, RECT *client) const
{
    // A null window or a failed GetClientRect gives false, and the caller keeps its own fallback.
    if (!window || !GetClientRect(window, client))
        return false;
    int left = client->left, top = client->top, right = client->right, bottom = client->bottom;
    // Each corner is converted on its own, so the size in back-buffer pixels is the difference of
    // the converted corners.
    ClientToBackBuffer(&left, &top);
    ClientToBackBuffer(&right, &bottom);
    *client = {left, top, right, bottom};
    return true;
}

// Three cases: windowed with a readable client area uses that area in back-buffer pixels; any
// other case with a main window uses the origin and the screen size; no main window keeps 640 by
// 480.
void EngDeviceDX9::ComputeFullScreenViewport()
{
    D3DVIEWPORT9 viewport = {0, 0, 640, 480, 0.0f, 1.0f};
    RECT client;
    if (eng_main_window && eng_screen_windowed && GetClientInBackBuffer(eng_main_window->GetWindowHandle(), &client)) {
        viewport.X = static_cast<DWORD>(client.left);
        viewport.Y = static_cast<DWORD>(client.top);
        viewport.Width = static_cast<DWORD>(client.right - client.left);
        viewport.Height = static_cast<DWORD>(client.bottom - client.top);
    } else if (eng_main_window) {
        viewport.Width = static_cast<DWORD>(eng_screen_width);
        viewport.Height = static_cast<DWORD>(eng_screen_height);
    }
    m_full_screen_viewport = viewport;
}

// The window's client area changes size at once when the user resizes it,
// the back buffer only when the resize has settled (WM_SIZE): the frames
// drawn in between scale their viewports to the larger client area. They
// are cut to the back buffer the device still has, rather than refused.
D3DVIEWPORT9 EngDeviceDX9::ClampToBackBuffer(D3DVIEWPORT9 viewport) const
{
    // A zero size means the back buffer is not known yet, and that axis is left as given.
    const DWORD width = m_back_buffer_desc.Width, height = m_back_buffer_desc.Height;
    // Comparing Width with width - X avoids the DWORD overflow that X + Width could hit. Example:
    // width 800, X 100, Width 900 gives Width 700. An X already past the buffer is left alone.
    if (width > 0 && viewport.X < width && viewport.Width > width - viewport.X)
        viewport.Width = width - viewport.X;
    if (height > 0 && viewport.Y < height && viewport.Height > height - viewport.Y)
        viewport.Height = height - viewport.Y;
    return viewport;
}

// The device gets the rectangle cut to the back buffer, but the remembered one stays uncut, so a
// later ClampToBackBuffer on a grown buffer yields the full area.
void EngDeviceDX9::SetViewportFullScreen()
{
    if (!eng_d3d_device)
        return;
    const D3DVIEWPORT9 viewport = ClampToBackBuffer(m_full_screen_viewport);
    EngUtilsDX9_CheckResult("EngDeviceDX9::SetViewportFullScreen", "SetViewport",
                            eng_d3d_device->SetViewport(&viewport));
    // Only position and size are copied; m_viewport keeps its own depth range.
    m_viewport.X = m_full_screen_viewport.X;
    m_viewport.Y = m_full_screen_viewport.Y;
    m_viewport.Width = m_full_screen_viewport.Width;
    m_viewport.Height = m_full_screen_viewport.Height;
    m_viewport_full_screen = 1;
}

// Only the width and height are scaled to the client area; x and y go through as given. Negative
// values become huge DWORDs, and ClampToBackBuffer trims a huge width or height only when the
// origin lies inside the buffer.
void EngDeviceDX9::SetViewportToSize(int x, int y, int w, int h)
{
    if (!eng_d3d_device)
        return;
    RECT client;
    // The back buffer's pixels as the window's client area shows them.
    if (eng_screen_windowed && eng_screen_width > 0 && eng_screen_height > 0 &&
        GetClientInBackBuffer(m_window_handle, &client)) {
        // Example: screen 640 by 480 shown in a 1280 by 960 client area turns w 320 into 640 and h
        // 240 into 480.
        w = ScaleToClient(w, client.right - client.left, eng_screen_width);
        h = ScaleToClient(h, client.bottom - client.top, eng_screen_height);
    }
    const D3DVIEWPORT9 viewport = ClampToBackBuffer({static_cast<DWORD>(x), static_cast<DWORD>(y),
                                                     static_cast<DWORD>(w), static_cast<DWORD>(h), 0.0f, 1.0f});
    EngUtilsDX9_CheckResult("EngDeviceDX9::SetViewportToSize", "SetViewport", eng_d3d_device->SetViewport(&viewport));
    // Unlike SetViewportFullScreen, the remembered viewport is the scaled and cut one the device
    // got.
    m_viewport = viewport;
    m_viewport_full_screen = 0;
}

void EngDeviceDX9::SetViewportToDimension(const _Dimension *dimension)
{
    // A null dimension means the whole screen.
    if (!dimension) {
        SetViewportFullScreen();
        return;
    }
    SetViewportToSize(EngMathTruncateToInt(dimension->x), EngMathTruncateToInt(dimension->y),
                      EngMathTruncateToInt(dimension->w), EngMathTruncateToInt(dimension->h));
}

void EngDeviceDX9::SetViewportToSizeRatioed(int x, int y, int w, int h)
{
    // Positions and sizes are in virtual-screen units; with eng_screen_ratio_x at 2.0, x 50
    // becomes 100 before SetViewportToSize.
    SetViewportToSize(EngMathRoundFloatToInt(eng_screen_ratio_x * x), EngMathRoundFloatToInt(eng_screen_ratio_y * y),
                      EngMathRoundFloatToInt(eng_screen_ratio_x * w), EngMathRoundFloatToInt(eng_screen_ratio_y * h));
}

void EngDeviceDX9::SetViewportToDimensionRatioed(const _Dimension *dimension)
{
    if (!dimension) {
        SetViewportFullScreen();
        return;
    }
    SetViewportToSize(EngMathRoundFloatToInt(eng_screen_ratio_x * dimension->x),
                      EngMathRoundFloatToInt(eng_screen_ratio_y * dimension->y),
                      EngMathRoundFloatToInt(eng_screen_ratio_x * dimension->w),
                      EngMathRoundFloatToInt(eng_screen_ratio_y * dimension->h));
}

void EngDeviceDX9::SetViewportToViewportStruct(const D3DVIEWPORT9 *viewport)
{
    // The caller's struct is sent as is, without scaling or cutting to the back buffer.
    if (!viewport || !eng_d3d_device)
        return;
    EngUtilsDX9_CheckResult("EngDeviceDX9::SetViewportToViewportStruct", "SetViewport",
                            eng_d3d_device->SetViewport(viewport));
    // The depth range the caller sent is not remembered; only position and size are.
    m_viewport.X = viewport->X;
    m_viewport.Y = viewport->Y;
    m_viewport.Width = viewport->Width;
    m_viewport.Height = viewport->Height;
    m_viewport_full_screen = 0;
}

// In full-screen mode this returns the uncut full-screen rectangle, which can be larger than what
// the device got after ClampToBackBuffer.
D3DVIEWPORT9 *EngDeviceDX9::GetViewport(D3DVIEWPORT9 *viewport)
{
    if (!viewport)
        return nullptr;
    *viewport = m_viewport_full_screen ? m_full_screen_viewport : m_viewport;
    return viewport;
}

// Clearing.

void EngDeviceDX9::SetClearColour(float r, float g, float b)
{
    // Each channel is truncated and cut to its low 8 bits.
    m_clear_colour = D3DCOLOR_ARGB(255, static_cast<int>(r * 255.0f), static_cast<int>(g * 255.0f),
                                   static_cast<int>(b * 255.0f));
}

// Clears the whole target, depth to 1.0 (farthest) and stencil to 0. Example of the colour: 0.5 in
// SetClearColour gives 127.
void EngDeviceDX9::ClearBackBufferAndZBuffer()
{
    if (eng_d3d_device)
        eng_d3d_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, m_clear_colour, 1.0f, 0);
}

// Clears only the colour target; depth is left as it is.
void EngDeviceDX9::ClearBackBuffer()
{
    if (eng_d3d_device)
        eng_d3d_device->Clear(0, nullptr, D3DCLEAR_TARGET, m_clear_colour, 1.0f, 0);
}

// Matrices.

void EngDeviceDX9::SetProjectionMatrixToDxMatrix(const float *matrix)
{
    // With no device the remembered projection is not updated either, unlike the view and world
    // matrices, which are remembered regardless.
    if (!eng_d3d_device)
        return;
    CopyMatrix(m_projection, matrix);
    EngUtilsDX9_CheckResult("EngDeviceDX9::SetProjectionMatrixToDxMatrix", "SetTransform",
                            eng_d3d_device->SetTransform(D3DTS_PROJECTION, AsDx(m_projection)));
}

void EngDeviceDX9::SetProjectionMatrix(const EngMatrix *matrix)
{
    if (!eng_d3d_device)
        return;
    CopyMatrix(m_projection, matrix ? matrix->m_elements : nullptr);
    EngUtilsDX9_CheckResult("EngDeviceDX9::SetProjectionMatrix", "SetTransform",
                            eng_d3d_device->SetTransform(D3DTS_PROJECTION, AsDx(m_projection)));
}

void EngDeviceDX9::SetPerspectiveProjection()
{
    if (!eng_d3d_device)
        return;
    // Sent to the device only: the remembered projection stays the one set last.
    D3DXMATRIX perspective;
    // Right-handed projection; with the defaults it is a 45 degree field, aspect 1, near 0.01 and
    // far 100. The SetTransform result is not checked here.
    D3DXMatrixPerspectiveFovRH(&perspective, m_field_of_view, m_aspect, m_near_plane, m_far_plane);
    eng_d3d_device->SetTransform(D3DTS_PROJECTION, &perspective);
}

void EngDeviceDX9::SetViewMatrixToDxMatrix(const float *matrix)
{
    // Remembered even with no device, so ApplyDefaultStates or a pop can send it later.
    CopyMatrix(m_view, matrix);
    UpdateViewMatrix();
}

void EngDeviceDX9::SetViewMatrix(const EngMatrix *matrix)
{
    CopyMatrix(m_view, matrix ? matrix->m_elements : nullptr);
    UpdateViewMatrix();
}

void EngDeviceDX9::UpdateViewMatrix()
{
    if (eng_d3d_device)
        EngUtilsDX9_CheckResult("EngDeviceDX9::UpdateViewMatrix", "SetTransform",
                                eng_d3d_device->SetTransform(D3DTS_VIEW, AsDx(m_view)));
}

void EngDeviceDX9::SetTransformMatrixToDxMatrix(const float *matrix)
{
    // Remembered first, then sent if a device exists; all world setters end in
    // DoSetTransformMatrix.
    CopyMatrix(m_world, matrix);
    DoSetTransformMatrix();
}

void EngDeviceDX9::SetTransformMatrix(const EngMatrix *matrix)
{
    CopyMatrix(m_world, matrix ? matrix->m_elements : nullptr);
    DoSetTransformMatrix();
}

void EngDeviceDX9::DoSetTransformMatrix()
{
    if (eng_d3d_device)
        EngUtilsDX9_CheckResult("EngDeviceDX9::DoSetTransformMatrix", "SetTransform",
                                eng_d3d_device->SetTransform(D3DTS_WORLD, AsDx(m_world)));
}

void EngDeviceDX9::ResetTransformMatrix()
{
    // m_reset_matrix is set to identity by SetDefaults and ResetStateFlags, so this restores an
    // identity world matrix.
    CopyMatrix(m_world, m_reset_matrix);
    DoSetTransformMatrix();
}

EngMatrix *EngDeviceDX9::GetTransformMatrix(EngMatrix *matrix)
{
    // A null pointer is returned as is and nothing is copied.
    if (matrix)
        std::memcpy(matrix->m_elements, m_world, sizeof(m_world));
    return matrix;
}

void EngDeviceDX9::CopyTransformMatrix(float *matrix)
{
    if (matrix)
        std::memcpy(matrix, m_world, sizeof(m_world));
}

// The caller must supply room for 16 floats. With D3DX row vectors, a vertex is turned about Y,
// then X, then Z, then moved by the position; a null rotation or position leaves that step out,
// and both null give identity.
void EngDeviceDX9::BuildTransformMatrix(const _Vector3d *position, const _Vector3d *rotation, float *matrix)
{
    D3DXMATRIX result;
    D3DXMatrixIdentity(&result);
    if (rotation) {
        D3DXMATRIX x, z;
        D3DXMatrixRotationY(&result, rotation->y);
        D3DXMatrixRotationX(&x, rotation->x);
        D3DXMatrixRotationZ(&z, rotation->z);
        D3DXMatrixMultiply(&result, &result, &x);
        D3DXMatrixMultiply(&result, &result, &z);
    }
    if (position) {
        D3DXMATRIX translation;
        D3DXMatrixTranslation(&translation, position->x, position->y, position->z);
        D3DXMatrixMultiply(&result, &result, &translation);
    }
    std::memcpy(matrix, &result.m[0][0], sizeof(float) * 16);
}

void EngDeviceDX9::SetTransformMatrixFromPositionAndRotation(const _Vector3d *position, const _Vector3d *rotation)
{
    float matrix[16];
    BuildTransformMatrix(position, rotation, matrix);
    SetTransformMatrixToDxMatrix(matrix);
}

void EngDeviceDX9::SetTransformMatrixFromPositionRotationAndScale(const _Vector3d *position,
                                                                  const _Vector3d *rotation, const _Vector3d *scale)
{
    float matrix[16];
    BuildTransformMatrix(position, rotation, matrix);
    if (scale) {
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, scale->x, scale->y, scale->z);
        // Scaling is multiplied on the left, so it applies before the rotation and translation.
        D3DXMatrixMultiply(reinterpret_cast<D3DXMATRIX *>(matrix), &scaling, AsDx(matrix));
    }
    SetTransformMatrixToDxMatrix(matrix);
}

// Matrix stacks.

void EngDeviceDX9::PushAllMatrices()
{
    const char *where = "EngDeviceDX9::PushAllMatrices";
    if (!eng_d3d_device)
        return;
    // The transform stack should be empty here; this is only reported, and the push still goes
    // ahead.
    if (m_transform_level != 0)
        DebugError(where, "Transform matrix stack level not 0 (%d)", m_transform_level);
    if (m_all_level < 0) {
        DebugError(where, "Stack level %d", m_all_level);
        m_all_level = 0;
    }
    // A full stack drops the push without raising the level.
    if (m_all_level >= ENG_DEVICE_STACK_SIZE) {
        DebugError(where, "Too many pushes");
        return;
    }
    // The projection saved is the remembered one, so a projection sent only by
    // SetPerspectiveProjection is not what a pop brings back.
    CopyMatrix(m_stack_projection[m_all_level], m_projection);
    CopyMatrix(m_stack_view[m_all_level], m_view);
    CopyMatrix(m_stack_world[m_all_level], m_world);
    m_all_level++;
}

void EngDeviceDX9::PopAllMatrices()
{
    const char *where = "EngDeviceDX9::PopAllMatrices";
    if (!eng_d3d_device)
        return;
    // An unmatched pop is reported and changes nothing on the device.
    if (m_all_level <= 0) {
        DebugError(where, "Not pushed");
        m_all_level = 0;
        return;
    }
    if (m_transform_level != 0)
        DebugError(where, "Transform matrix stack level not 0 (%d)", m_transform_level);
    m_all_level--;
    // Restores in the order projection, view, world; each is remembered again and sent.
    SetProjectionMatrixToDxMatrix(m_stack_projection[m_all_level]);
    SetViewMatrixToDxMatrix(m_stack_view[m_all_level]);
    SetTransformMatrixToDxMatrix(m_stack_world[m_all_level]);
}

void EngDeviceDX9::PushTransformMatrix()
{
    const char *where = "EngDeviceDX9::PushTransformMatrix";
    if (!eng_d3d_device)
        return;
    // A negative level is reported and reset to 0 before pushing.
    if (m_transform_level < 0) {
        DebugError(where, "Stack level %d", m_transform_level);
        m_transform_level = 0;
    }
    if (m_transform_level >= ENG_DEVICE_STACK_SIZE) {
        DebugError(where, "Too many pushes");
        return;
    }
    // Only the world matrix is saved; the projection and view are left to PushAllMatrices.
    CopyMatrix(m_stack_transform[m_transform_level], m_world);
    m_transform_level++;
}

void EngDeviceDX9::PopTransformMatrix()
{
    if (!eng_d3d_device)
        return;
    if (m_transform_level <= 0) {
        DebugError("EngDeviceDX9::PopTransformMatrix", "Not pushed");
        m_transform_level = 0;
        return;
    }
    m_transform_level--;
    // Restores the world matrix, remembered and sent.
    SetTransformMatrixToDxMatrix(m_stack_transform[m_transform_level]);
}

void EngDeviceDX9::PushOrPopAllMatrices(char push, char restore_lighting)
{
    if (!eng_d3d_device)
        return;
    if (push) {
        PushAllMatrices();
        // A single slot: nested pushes overwrite it, so each pop restores the lighting from the
        // last push.
        pushed_lighting = m_lighting;
        return;
    }
    PopAllMatrices();
    // restore_lighting is read only when popping.
    if (!restore_lighting)
        return;
    if (pushed_lighting)
        TurnOnLighting();
    else
        TurnOffLighting();
}

// 2D mode.

void EngDeviceDX9::PrepareFor2D(char lighting_off)
{
    // Must be paired with RestoreAfter2D; a second call before that is reported and does nothing.
    if (!eng_d3d_device)
        return;
    if (m_prepared_2d) {
        DebugError("EngDeviceDX9::PrepareFor2D", "Already Called");
        return;
    }
    // Saves all three matrices and the lighting flag before they change.
    PushOrPopAllMatrices(1, 1);
    // All three matrices become identity.
    SetProjectionMatrixToDxMatrix(nullptr);
    SetViewMatrixToDxMatrix(nullptr);
    SetTransformMatrixToDxMatrix(nullptr);
    if (lighting_off)
        TurnOffLighting();
    // Depth testing is suspended, but m_depth_wanted stays, so RestoreAfter2D can turn it back on.
    SuspendZBuffer();
    m_prepared_2d = 1;
}

void EngDeviceDX9::RestoreAfter2D()
{
    if (!m_prepared_2d) {
        DebugError("EngDeviceDX9::RestoreAfter2D", "Not prepared");
        return;
    }
    // Depth is restored before the pop. With no device the flag is still cleared, but nothing is
    // popped.
    if (eng_d3d_device) {
        RestoreZBuffer();
        PushOrPopAllMatrices(0, 1);
    }
    m_prepared_2d = 0;
}

bool EngDeviceDX9::PrepareFor2DIfNeeded(char lighting_off)
{
    // Returns true only when it did the preparing, so the caller knows whether to call
    // RestoreAfter2D.
    if (m_prepared_2d || !eng_d3d_device)
        return false;
    PrepareFor2D(lighting_off);
    return true;
}

// Depth test.

void EngDeviceDX9::EnableZBuffer(char on)
{
    // Sets both the wish and the current state; both are remembered even with no device.
    if (eng_d3d_device)
        SendRenderState(D3DRS_ZENABLE, on ? D3DZB_TRUE : D3DZB_FALSE);
    m_depth_wanted = on;
    m_depth_on = on;
}

void EngDeviceDX9::SuspendZBuffer()
{
    // Acts only when depth is wanted and now on; m_depth_wanted is not changed.
    if (eng_d3d_device && m_depth_wanted && m_depth_on) {
        SendRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        m_depth_on = 0;
    }
}

bool EngDeviceDX9::SuspendZBufferIfOn()
{
    // Returns true only when it turned depth off, so the caller restores only then.
    if (!eng_d3d_device || !m_depth_wanted || !m_depth_on)
        return false;
    SuspendZBuffer();
    return true;
}

void EngDeviceDX9::RestoreZBuffer()
{
    // Turns depth back on only if it is wanted and now off.
    if (eng_d3d_device && m_depth_wanted && !m_depth_on) {
        SendRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_depth_on = 1;
    }
}

// Lighting.

void EngDeviceDX9::TurnOnLighting()
{
    // Sends only on a change; ApplyDefaultStates relies on this.
    if (eng_d3d_device && !m_lighting) {
        SendRenderState(D3DRS_LIGHTING, TRUE);
        m_lighting = 1;
    }
}

void EngDeviceDX9::TurnOffLighting()
{
    if (eng_d3d_device && m_lighting) {
        SendRenderState(D3DRS_LIGHTING, FALSE);
        m_lighting = 0;
    }
}

bool EngDeviceDX9::TurnOffLightingIfOn()
{
    // Returns whether lighting was turned off, so the caller can turn it back on.
    if (!eng_d3d_device || !m_lighting)
        return false;
    TurnOffLighting();
    return true;
}

// Blending.

void EngDeviceDX9::EnableBlending(int src_blend, int dest_blend)
{
    // Each factor is sent only when it differs from the remembered one, then the enable only if
    // blending was off. Setting a remembered factor to -1 forces the next call to send it.
    if (!eng_d3d_device)
        return;
    if (src_blend != m_src_blend) {
        m_src_blend = src_blend;
        SendRenderState(D3DRS_SRCBLEND, static_cast<DWORD>(src_blend));
    }
    if (dest_blend != m_dest_blend) {
        m_dest_blend = dest_blend;
        SendRenderState(D3DRS_DESTBLEND, static_cast<DWORD>(dest_blend));
    }
    if (!m_blending_on) {
        SendRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_blending_on = 1;
    }
}

void EngDeviceDX9::EnableBlendingType(int type)
{
    if (!eng_d3d_device)
        return;
    // A negative type would read before the table.
    if (type < 0 || type >= BLENDING_TYPE_COUNT) {
        DebugError("EngDeviceDX9::EnableBlendingType", "Invalid Blending Type %d", type);
        return;
    }
    EnableBlending(BLENDING_TYPES[type].src, BLENDING_TYPES[type].dest);
}

void EngDeviceDX9::DisableBlending()
{
    // Sends FALSE only when the flag says blending is on.
    if (eng_d3d_device && m_blending_on) {
        SendRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        m_blending_on = 0;
    }
}

// Reads only remembered values, so no device is needed; null pointers are skipped.
char EngDeviceDX9::GetBlendingState(char *on, int *src_blend, int *dest_blend)
{
    if (on)
        *on = m_blending_on;
    if (src_blend)
        *src_blend = m_src_blend;
    if (dest_blend)
        *dest_blend = m_dest_blend;
    return m_blending_on;
}

void EngDeviceDX9::SetBlendingState(char on, int src_blend, int dest_blend)
{
    // The factors are ignored when turning blending off.
    if (on)
        EnableBlending(src_blend, dest_blend);
    else if (m_blending_on)
        DisableBlending();
}

bool EngDeviceDX9::SaveOrRestoreBlendingState(char save)
{
    const char *where = "EngDeviceDX9::SaveOrRestoreBlendingState";
    // With no device, nothing is saved or restored and the slot is unchanged.
    if (!eng_d3d_device)
        return false;
    if (save) {
        // A second save without a restore is refused, so the first saved state is kept.
        if (saved_blending) {
            DebugError(where, "Already saved");
            return false;
        }
        GetBlendingState(&saved_blending_on, &saved_src_blend, &saved_dest_blend);
        saved_blending = 1;
        return true;
    }
    if (!saved_blending) {
        DebugError(where, "Not saved");
        return false;
    }
    // Restoring empties the slot, so each save allows exactly one restore.
    SetBlendingState(saved_blending_on, saved_src_blend, saved_dest_blend);
    saved_blending = 0;
    return true;
}

// Culling.

void EngDeviceDX9::ShowTwoSidedPolygons(char show)
{
    if (!eng_d3d_device)
        return;
    // Normalised to 0 or 1 so any nonzero value compares equal to the remembered flag.
    show = show ? 1 : 0;
    if (show == m_two_sided) {
        DebugError("EngDeviceDX9::ShowTwoSidedPolygons", "Flag already set to %d", show);
        return;
    }
    // Two-sided turns culling off; one-sided culls counterclockwise faces.
    SendRenderState(D3DRS_CULLMODE, show ? D3DCULL_NONE : D3DCULL_CCW);
    m_two_sided = show;
}

// Scissor crop.

void EngDeviceDX9::SetScissor(int left, int top, int right, int bottom)
{
    // Does not check the device; every caller has already checked it. Sets the rectangle before
    // enabling the test.
    RECT rect = {left, top, right, bottom};
    eng_d3d_device->SetScissorRect(&rect);
    SendRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    m_crop_on = 1;
}

void EngDeviceDX9::TurnOnCrop(float x, float y, float w, float h)
{
    if (!eng_d3d_device)
        return;
    // Scaled from virtual-screen units and rounded. Example: ratio 2, x 10, w 30 gives left 20 and
    // right 80.
    int left = EngMathRoundFloatToInt(eng_screen_ratio_x * x);
    int top = EngMathRoundFloatToInt(eng_screen_ratio_y * y);
    SetScissor(left, top, left + EngMathRoundFloatToInt(eng_screen_ratio_x * w),
               top + EngMathRoundFloatToInt(eng_screen_ratio_y * h));
}

void EngDeviceDX9::TurnOnCropToDimension(const _Dimension *dimension)
{
    if (dimension)
        TurnOnCrop(dimension->x, dimension->y, dimension->w, dimension->h);
}

void EngDeviceDX9::TurnOnCropInViewport(float x, float y, float w, float h)
{
    if (!eng_d3d_device)
        return;
    // In full-screen mode the viewport is the whole screen, so the plain crop applies.
    if (m_viewport_full_screen) {
        TurnOnCrop(x, y, w, h);
        return;
    }
    // The virtual screen is mapped into the viewport.
    float sx = static_cast<float>(m_viewport.Width) / eng_screen_width;
    // Example: screen 800 by 600, viewport 400 by 300 at (100, 50), ratio 1: sx is 0.5, so x 200
    // and w 100 give left 200 and right 250. The casts truncate, unlike the rounding in
    // TurnOnCrop.
    float sy = static_cast<float>(m_viewport.Height) / eng_screen_height;
    int left = static_cast<int>(sx * (eng_screen_ratio_x * x) + m_viewport.X);
    int right = static_cast<int>(sx * (eng_screen_ratio_x * w) + left);
    int top = static_cast<int>(sy * (eng_screen_ratio_y * y) + m_viewport.Y);
    int bottom = static_cast<int>(sy * (eng_screen_ratio_y * h) + top);
    SetScissor(left, top, right, bottom);
}

void EngDeviceDX9::TurnOnCropInViewportToDimension(const _Dimension *dimension)
{
    if (dimension)
        TurnOnCropInViewport(dimension->x, dimension->y, dimension->w, dimension->h);
}

bool EngDeviceDX9::GetCrop(RECT *rect)
{
    // Returns false when the crop is off, even though the device may still hold an older
    // rectangle.
    return eng_d3d_device && m_crop_on && rect && eng_d3d_device->GetScissorRect(rect) == S_OK;
}

void EngDeviceDX9::SetCrop(const RECT *rect)
{
    if (eng_d3d_device && rect)
        SetScissor(rect->left, rect->top, rect->right, rect->bottom);
}

void EngDeviceDX9::IntersectCrop(const RECT *rect)
{
    RECT crop;
    // Does nothing if the crop is off or the rectangle is null.
    if (!rect || !GetCrop(&crop))
        return;
    crop.left = std::max(crop.left, rect->left);
    crop.top = std::max(crop.top, rect->top);
    // Right is kept at least at left, so a rectangle that misses the crop gives an empty crop.
    // Example: crop (0, 0, 100, 100) with (150, 20, 200, 80) gives (150, 20, 150, 80).
    crop.right = std::max(crop.left, std::min(crop.right, rect->right));
    crop.bottom = std::max(crop.top, std::min(crop.bottom, rect->bottom));
    SetScissor(crop.left, crop.top, crop.right, crop.bottom);
}

void EngDeviceDX9::TurnOffCrop()
{
    if (!eng_d3d_device)
        return;
    // Turning off an already-off crop is reported, but FALSE is still sent.
    if (!m_crop_on)
        DebugError("EngDeviceDX9::TurnOffCrop", "Crop is not on.");
    SendRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    m_crop_on = 0;
}

// Texture stages and material.

void EngDeviceDX9::ModulateTextureAlphaWithColourAlpha()
{
    if (!eng_d3d_device)
        return;
    // Stage 0 alpha becomes diffuse alpha times texture alpha.
    eng_d3d_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    eng_d3d_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    eng_d3d_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    // Stage 1 alpha is disabled, so only stage 0 decides the alpha.
    eng_d3d_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    m_texture_alpha_modulate = 1;
}

void EngDeviceDX9::BlendTextureAlphaWithColourAlpha()
{
    if (!eng_d3d_device)
        return;
    // Stage 0 alpha blends diffuse and texture alpha, weighted by texture alpha, instead of
    // multiplying them.
    eng_d3d_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_BLENDTEXTUREALPHA);
    eng_d3d_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    eng_d3d_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    eng_d3d_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    m_texture_alpha_modulate = 0;
}

void EngDeviceDX9::ModulateTextureAlphaIfNeeded(char *changed)
{
    // Reports whether a switch was needed, so the caller can switch back with
    // BlendTextureAlphaWithColourAlpha.
    if (changed)
        *changed = !m_texture_alpha_modulate;
    if (!m_texture_alpha_modulate)
        ModulateTextureAlphaWithColourAlpha();
}

void EngDeviceDX9::SetTextureQuality(signed char quality)
{
    if (!eng_d3d_device)
        return;
    // A negative quality keeps the remembered one; 0 selects point filtering, any other value
    // linear.
    if (quality >= 0)
        m_texture_quality = quality;
    DWORD filter = m_texture_quality ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    // Only the minification result is checked; the magnification call is not.
    eng_d3d_device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    EngUtilsDX9_CheckResult("EngDeviceDX9::SetTextureQuality", "SetSamplerState",
                            eng_d3d_device->SetSamplerState(0, D3DSAMP_MINFILTER, filter));
}

void EngDeviceDX9::SetNoTexture()
{
    // Unbinds the texture from stage 0.
    if (eng_d3d_device)
        EngUtilsDX9_CheckResult("EngDeviceDX9::SetNoTexture", "SetTexture", eng_d3d_device->SetTexture(0, nullptr));
}

void EngDeviceDX9::SetMaterialToDefault()
{
    // Sends the remembered material; after ResetStateFlags it is white in diffuse and ambient and
    // zero elsewhere.
    if (eng_d3d_device)
        EngUtilsDX9_CheckResult("EngDeviceDX9::SetMaterialToDefault", "SetMaterial",
                                eng_d3d_device->SetMaterial(&m_material));
}
