/*
 * Enumerates the Direct3D 9 adapters into the global dxut_enum and then searches the result for
 * device settings that fit a request. DxutEnumerationInit must run first; it fills the candidate
 * lists for depth-stencil formats, multisample types and present intervals.
 * DxutEnumerationDoEnumerate then builds a tree: the adapter list holds adapter records, each with
 * its sorted display modes and its device records, and each device record holds settings
 * combinations with five lists of their own. DXUTFindValidDeviceSettings accepts results only
 * after enumeration has finished. It drops combinations that break the preserved settings, scores
 * the rest against ideal settings and turns the best one into concrete settings.
 * DxutEnumerationDestroy frees the whole tree.
 */
#include "engine/runtime/DxutEnumeration.h"
#include "engine/core/EngDebug.h"
#include "engine/core/EngMemory.h"
#include "engine/core/EngMisc.h"
#include "engine/runtime/EngDeviceDX9.h"
#include "engine/runtime/EngUtilsDX9.h"
#include "platform/win32/Win32Display.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <strings.h>

// Null until DxutEnumerationInit succeeds and again after DxutEnumerationDestroy. The public
// functions check it before use, but the helpers in the unnamed namespace dereference it directly
// and rely on their callers having checked it.
_DxutEnumeration *dxut_enum = nullptr;

namespace {

// The three vertex-processing modes as one mask. PickBehaviourFlags uses it to tell whether the
// caller's flags name any mode at all.
const DWORD VERTEX_PROCESSING_FLAGS =
    D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING;

// Typed access to the lists' entries.
template <typename T> T *Entry(EngLinkedList *list, int index)
{
    // Fetches entry index with the element size of T. The result may be null, and every caller
    // checks it before dereferencing.
    return static_cast<T *>(list->GetElementData(index, static_cast<int>(sizeof(T))));
}

template <typename T> bool AddEntry(EngLinkedList *list, const T &value)
{
    // The entry is passed by address with the size of T. A negative index from AddElement is
    // reported as false, which is how allocation failure reaches callers such as
    // EnumerateSettingsCombos.
    return list->AddElement(&value, static_cast<int>(sizeof(T)), 0) >= 0;
}

template <typename T> bool HasEntry(EngLinkedList *list, const T &value)
{
    // The list is asked about data of sizeof(T) bytes, so the type used for the lookup must match
    // the type the entries were added with. For example, intervals are added as UINT and must be
    // searched as UINT.
    return list->DoesEntryDataExist(&value, static_cast<int>(sizeof(T)), nullptr);
}

bool HaveEnumeration(const char *where)
{
    // The caller's name is passed through so the logged error shows which public entry point ran
    // before initialisation.
    if (dxut_enum)
        return true;
    DebugError(where, "No dxut_enum");
    return false;
}

bool HasHardwareProcessing(const D3DCAPS9 &caps)
{
    // The hardware transform-and-lighting capability is the only test this file uses for whether a
    // device can do hardware vertex processing.
    return (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
}

// --- Records and their lists ---

void FreeComboLists(_DxutEnumDeviceSettingsCombo *combo)
{
    // Pointers to the five list pointers, so the loop can both delete each list and null it. After
    // the loop, calling the function again or deleting nothing does no further work.
    EngLinkedList **lists[] = {&combo->m_depth_stencil_formats, &combo->m_multisample_types,
                               &combo->m_multisample_qualities, &combo->m_present_intervals,
                               &combo->m_ds_ms_conflicts};
    for (EngLinkedList **list : lists) {
        delete *list;
        *list = nullptr;
    }
}

bool MakeComboLists(_DxutEnumDeviceSettingsCombo *combo)
{
    EngLinkedList **lists[] = {&combo->m_depth_stencil_formats, &combo->m_multisample_types,
                               &combo->m_multisample_qualities, &combo->m_present_intervals,
                               &combo->m_ds_ms_conflicts};
    for (EngLinkedList **list : lists) {
        *list = new (std::nothrow) EngLinkedList();
        if (!*list) {
            // Lists not yet allocated are still null only because every caller passes a
            // zero-initialised combination. The delete in FreeComboLists is then a no-op for them.
            FreeComboLists(combo);
            return false;
        }
    }
    return true;
}

void ReleaseDeviceInfoContents(_DxutEnumDeviceInfo *device)
{
    // Only the nested lists are freed here; the device block itself is left to FreeDeviceInfo or
    // to the list that holds it. Each combination's own five lists must go before the combination
    // list, because they are reached through its entries.
    if (!device->m_settings_combos)
        return;
    int count = device->m_settings_combos->GetNumElements();
    for (int i = 0; i < count; i++) {
        _DxutEnumDeviceSettingsCombo *combo = Entry<_DxutEnumDeviceSettingsCombo>(device->m_settings_combos, i);
        if (combo)
            FreeComboLists(combo);
    }
    delete device->m_settings_combos;
    device->m_settings_combos = nullptr;
}

void FreeDeviceInfo(_DxutEnumDeviceInfo *device)
{
    ReleaseDeviceInfoContents(device);
    // The tag matches the one used when EnumerateDevices allocates device records.
    EngFree(device, 1, "DxutEnumerationEnumerateDevices");
}

void ReleaseAdapterInfoContents(_DxutEnumAdapterInfo *adapter)
{
    // The display-mode list has no nested storage, so it is deleted outright. Each device entry's
    // combinations must be released before the device list that reaches them is deleted.
    delete adapter->m_display_modes;
    adapter->m_display_modes = nullptr;
    if (!adapter->m_device_infos)
        return;
    int count = adapter->m_device_infos->GetNumElements();
    for (int i = 0; i < count; i++) {
        _DxutEnumDeviceInfo *device = Entry<_DxutEnumDeviceInfo>(adapter->m_device_infos, i);
        if (device)
            ReleaseDeviceInfoContents(device);
    }
    delete adapter->m_device_infos;
    adapter->m_device_infos = nullptr;
}

void FreeAdapterInfo(_DxutEnumAdapterInfo *adapter)
{
    ReleaseAdapterInfoContents(adapter);
    EngFree(adapter, 1, "DxutEnumerationDoEnumerate");
}

_DxutEnumAdapterInfo *NewAdapterInfo(UINT ordinal)
{
    // The block comes from EngMalloc and is not constructed, so each member is set by hand. If
    // either list cannot be allocated, FreeAdapterInfo releases whatever was made and the caller
    // sees null.
    auto *adapter = static_cast<_DxutEnumAdapterInfo *>(
        EngMalloc(sizeof(_DxutEnumAdapterInfo), "DxutEnumerationDoEnumerate", 1));
    if (!adapter)
        return nullptr;
    adapter->m_adapter_ordinal = ordinal;
    adapter->m_display_modes = new (std::nothrow) EngLinkedList();
    adapter->m_device_infos = new (std::nothrow) EngLinkedList();
    if (!adapter->m_display_modes || !adapter->m_device_infos) {
        FreeAdapterInfo(adapter);
        return nullptr;
    }
    return adapter;
}

// --- The possible values ---

void SetPossibleVertexProcessingList(char software, char hardware, char pure_hardware, char mixed)
{
    // Slot order is software, hardware, pure hardware, mixed. DxutEnumerationInit passes 1, 1, 1,
    // 0, which leaves mixed off.
    dxut_enum->m_vertex_processing[0] = software;
    dxut_enum->m_vertex_processing[1] = hardware;
    dxut_enum->m_vertex_processing[2] = pure_hardware;
    dxut_enum->m_vertex_processing[3] = mixed;
}

void ResetPossibleDepthStencilFormats()
{
    EngLinkedList &list = dxut_enum->m_depth_stencil_possible;
    // Emptied first so that calling a reset again does not add each candidate twice.
    list.ReleaseAll();
    // Six candidate depth-stencil formats, in this order. The order matters later:
    // PickDepthStencilFormat keeps the first format on ties, so D16 wins a tie against D24X8.
    for (D3DFORMAT format : {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32})
        AddEntry(&list, format);
}

void ResetPossibleMultisampleTypeList()
{
    EngLinkedList &list = dxut_enum->m_multisample_type_possible;
    list.ReleaseAll();
    // Values 0 to 16 give 17 candidates: D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_NONMASKABLE and the
    // 2- to 16-sample types. Types the device lacks are filtered out later, per combination.
    for (int type = 0; type <= 16; type++)
        AddEntry(&list, static_cast<D3DMULTISAMPLE_TYPE>(type));
}

void ResetPossiblePresentIntervalList()
{
    EngLinkedList &list = dxut_enum->m_present_interval_possible;
    list.ReleaseAll();
    // Six candidate intervals. BuildPresentIntervalList keeps those the device's caps allow.
    for (UINT interval : {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT, D3DPRESENT_INTERVAL_ONE,
                          D3DPRESENT_INTERVAL_TWO, D3DPRESENT_INTERVAL_THREE, D3DPRESENT_INTERVAL_FOUR})
        AddEntry(&list, interval);
}

// --- Enumeration ---

int CompareDisplayModes(const void *a, const void *b)
{
    // qsort comparator ordering modes by width, then height, then format value, then refresh rate,
    // all ascending. For example, 800x600 comes before 1024x768, and two 1024x768 modes of the
    // same format are ordered 60 Hz before 75 Hz.
    const D3DDISPLAYMODE *first = static_cast<const D3DDISPLAYMODE *>(a);
    const D3DDISPLAYMODE *second = static_cast<const D3DDISPLAYMODE *>(b);
    if (first->Width != second->Width)
        return first->Width < second->Width ? -1 : 1;
    if (first->Height != second->Height)
        return first->Height < second->Height ? -1 : 1;
    if (first->Format != second->Format)
        return first->Format < second->Format ? -1 : 1;
    if (first->RefreshRate != second->RefreshRate)
        return first->RefreshRate < second->RefreshRate ? -1 : 1;
    return 0;
}

bool IsWithinLimits(const D3DDISPLAYMODE &mode)
{
    const _DxutEnumeration *e = dxut_enum;
    // All bounds are inclusive. A refresh rate of 0 passes whatever the refresh limits are. With
    // the defaults from DxutEnumerationInit (0 to UINT_MAX on every axis), every mode is accepted.
    return mode.Width >= e->m_min_width && mode.Width <= e->m_max_width && mode.Height >= e->m_min_height &&
           mode.Height <= e->m_max_height &&
           (mode.RefreshRate == 0 || (mode.RefreshRate >= e->m_min_refresh && mode.RefreshRate <= e->m_max_refresh));
}

// The adapter's modes in the engine's formats, and the formats it shows
// (those of its modes, then its desktop's).
void ListDisplayModes(_DxutEnumAdapterInfo *adapter, EngLinkedList *adapter_formats)
{
    IDirect3D9 *d3d = dxut_enum->m_d3d;
    UINT ordinal = adapter->m_adapter_ordinal;
    D3DFORMAT format;
    // Walks the engine's format table until EngUtilsDX9_GetTableFormat reports no entry at index
    // f. Modes that fail to enumerate or fall outside the limits are skipped, not treated as
    // errors.
    for (int f = 0; EngUtilsDX9_GetTableFormat(f, &format); f++) {
        UINT count = d3d->GetAdapterModeCount(ordinal, format);
        for (UINT m = 0; m < count; m++) {
            D3DDISPLAYMODE mode;
            if (FAILED(d3d->EnumAdapterModes(ordinal, format, m, &mode)) || !IsWithinLimits(mode))
                continue;
            AddEntry(adapter->m_display_modes, mode);
            // Each format is added to adapter_formats once, however many modes it has.
            if (!HasEntry(adapter_formats, mode.Format))
                AddEntry(adapter_formats, mode.Format);
        }
    }
    D3DDISPLAYMODE desktop;
    // The desktop format is added even when none of its modes passed. DXUTFindValidDeviceSettings
    // accepts a windowed combination only if its adapter format equals the desktop format, so
    // without this line no windowed combination could be chosen.
    if (EngUtilsDX9_CheckResult("DxutEnumerationDoEnumerate", "GetAdapterDisplayMode",
                                d3d->GetAdapterDisplayMode(ordinal, &desktop)) &&
        !HasEntry(adapter_formats, desktop.Format))
        AddEntry(adapter_formats, desktop.Format);
}

void SortDisplayModes(EngLinkedList *modes)
{
    const char *where = "DxutEnumerationDoEnumerate";
    // A list of 0 or 1 modes is already in order.
    int count = modes->GetNumElements();
    if (count < 2)
        return;
    // Modes are copied into a flat array because qsort needs contiguous storage, then written back
    // entry by entry. Order matters afterwards: DXUTPickResolution and PickRefreshRate keep the
    // first of equally near modes, so ties go to the smaller format value or lower refresh rate.
    auto *sorted = static_cast<D3DDISPLAYMODE *>(
        EngMalloc(static_cast<unsigned>(sizeof(D3DDISPLAYMODE) * count), where, 0));
    if (!sorted) {
        DebugError(where, "no memory to sort modes");
        return;
    }
    bool copied = true;
    for (int i = 0; i < count && copied; i++)
        copied = modes->CopyElementData(i, sizeof(D3DDISPLAYMODE), &sorted[i]);
    if (copied) {
        std::qsort(sorted, static_cast<size_t>(count), sizeof(D3DDISPLAYMODE), CompareDisplayModes);
        for (int i = 0; i < count && copied; i++)
            copied = modes->OverwriteData(i, &sorted[i], sizeof(D3DDISPLAYMODE));
    }
    // The loops stop at the first failed copy or overwrite, and the failure is only logged.
    // Enumeration carries on with the list as it stands.
    if (!copied)
        DebugError(where, "could not sort modes");
    EngFree(sorted, 1, where);
}

void BuildDepthStencilFormatList(_DxutEnumDeviceSettingsCombo *combo)
{
    IDirect3D9 *d3d = dxut_enum->m_d3d;
    EngLinkedList *possible = &dxut_enum->m_depth_stencil_possible;
    int count = possible->GetNumElements();
    for (int i = 0; i < count; i++) {
        D3DFORMAT *format = Entry<D3DFORMAT>(possible, i);
        // A candidate is kept only if it works as a depth-stencil surface on this adapter format
        // and also matches this back-buffer format. Failing either check drops it silently.
        if (format &&
            SUCCEEDED(d3d->CheckDeviceFormat(combo->m_adapter_ordinal, combo->m_device_type, combo->m_adapter_format,
                                             D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, *format)) &&
            SUCCEEDED(d3d->CheckDepthStencilMatch(combo->m_adapter_ordinal, combo->m_device_type,
                                                  combo->m_adapter_format, combo->m_back_buffer_format, *format)))
            AddEntry(combo->m_depth_stencil_formats, *format);
    }
}

void BuildMultiSampleTypeList(_DxutEnumDeviceSettingsCombo *combo)
{
    IDirect3D9 *d3d = dxut_enum->m_d3d;
    EngLinkedList *possible = &dxut_enum->m_multisample_type_possible;
    int count = possible->GetNumElements();
    for (int i = 0; i < count; i++) {
        D3DMULTISAMPLE_TYPE *type = Entry<D3DMULTISAMPLE_TYPE>(possible, i);
        DWORD levels = 0;
        // The quality-level count for each type is asked for the back-buffer format in the
        // combination's windowed mode. A type that fails is skipped.
        if (!type || FAILED(d3d->CheckDeviceMultiSampleType(combo->m_adapter_ordinal, combo->m_device_type,
                                                             combo->m_back_buffer_format, combo->m_windowed, *type,
                                                             &levels)))
            continue;
        // Caps the level count at the configured maximum quality plus one. For example, 8 reported
        // levels with m_max_multisample_quality 3 gives 4 levels, which are qualities 0 to 3. With
        // the default 0xFFFF the cap rarely applies.
        levels = std::min<DWORD>(levels, dxut_enum->m_max_multisample_quality + 1);
        // Types and quality counts are added together, so entry i of each list describes the same
        // type. HasMultisample and PickMultisample both rely on this pairing.
        AddEntry(combo->m_multisample_types, *type);
        AddEntry(combo->m_multisample_qualities, levels);
    }
}

void BuildDSMSConflictList(_DxutEnumDeviceSettingsCombo *combo)
{
    IDirect3D9 *d3d = dxut_enum->m_d3d;
    // Every listed depth-stencil format is paired with every listed multisample type. With the
    // depth-stencil format in the place of the back-buffer format, a pair the device rejects is
    // recorded as a conflict. No level count is needed, so nullptr is passed.
    int formats = combo->m_depth_stencil_formats->GetNumElements();
    int types = combo->m_multisample_types->GetNumElements();
    for (int f = 0; f < formats; f++) {
        D3DFORMAT *format = Entry<D3DFORMAT>(combo->m_depth_stencil_formats, f);
        for (int t = 0; format && t < types; t++) {
            D3DMULTISAMPLE_TYPE *type = Entry<D3DMULTISAMPLE_TYPE>(combo->m_multisample_types, t);
            if (type && FAILED(d3d->CheckDeviceMultiSampleType(combo->m_adapter_ordinal, combo->m_device_type,
                                                                *format, combo->m_windowed, *type, nullptr)))
                AddEntry(combo->m_ds_ms_conflicts, _DxutEnumDSMSConflict{*format, *type});
        }
    }
}

void BuildPresentIntervalList(const _DxutEnumDeviceInfo *device, _DxutEnumDeviceSettingsCombo *combo)
{
    EngLinkedList *possible = &dxut_enum->m_present_interval_possible;
    int count = possible->GetNumElements();
    for (int i = 0; i < count; i++) {
        UINT *interval = Entry<UINT>(possible, i);
        if (!interval)
            continue;
        // A window is shown at most at every refresh.
        if (combo->m_windowed && (*interval == D3DPRESENT_INTERVAL_TWO || *interval == D3DPRESENT_INTERVAL_THREE ||
                                  *interval == D3DPRESENT_INTERVAL_FOUR))
            continue;
        // D3DPRESENT_INTERVAL_DEFAULT is always kept. Every other interval is kept only when its
        // bit is set in the device's PresentationIntervals caps, so a windowed combination can
        // hold at most IMMEDIATE, DEFAULT and ONE.
        if (*interval == D3DPRESENT_INTERVAL_DEFAULT || (device->m_caps.PresentationIntervals & *interval))
            AddEntry(combo->m_present_intervals, *interval);
    }
}

HRESULT EnumerateSettingsCombos(_DxutEnumAdapterInfo *adapter, _DxutEnumDeviceInfo *device,
                                EngLinkedList *adapter_formats)
{
    // Candidate back-buffer formats. The loop bound of 8 below must stay equal to this array's
    // length.
    const D3DFORMAT back_buffer_formats[] = {D3DFMT_R8G8B8,   D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                                             D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4};
    IDirect3D9 *d3d = dxut_enum->m_d3d;
    UINT ordinal = adapter->m_adapter_ordinal;
    // Full-screen combinations need at least one display mode in the limits. An adapter with none
    // gets windowed combinations only.
    bool has_modes = adapter->m_display_modes->GetNumElements() > 0;
    int format_count = adapter_formats->GetNumElements();
    // Loops over every adapter format, 8 back-buffer formats and windowed 0 then 1. That gives at
    // most 16 times the adapter-format count combinations before filtering.
    for (int f = 0; f < format_count; f++) {
        D3DFORMAT *adapter_format = Entry<D3DFORMAT>(adapter_formats, f);
        for (int b = 0; adapter_format && b < 8; b++) {
            D3DFORMAT back_buffer_format = back_buffer_formats[b];
            for (char windowed = 0; windowed < 2; windowed++) {
                if (!windowed && !has_modes)
                    continue;
                if (FAILED(d3d->CheckDeviceType(ordinal, device->m_device_type, *adapter_format, back_buffer_format,
                                                windowed)))
                    continue;
                // When blending is required, the back-buffer format must support post-pixel-shader
                // blending as a texture on this adapter format.
                if (dxut_enum->m_require_blending &&
                    FAILED(d3d->CheckDeviceFormat(ordinal, device->m_device_type, *adapter_format,
                                                  D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE,
                                                  back_buffer_format)))
                    continue;
                // The caller's callback, if any, can veto each combination after the driver checks
                // have passed.
                if (dxut_enum->m_is_device_acceptable &&
                    !dxut_enum->m_is_device_acceptable(&device->m_caps, *adapter_format, back_buffer_format, windowed))
                    continue;

                // Zero-initialised so the five list pointers start null. MakeComboLists' cleanup
                // on failure depends on this.
                _DxutEnumDeviceSettingsCombo combo = {};
                combo.m_adapter_ordinal = ordinal;
                combo.m_device_type = device->m_device_type;
                combo.m_adapter_format = *adapter_format;
                combo.m_back_buffer_format = back_buffer_format;
                combo.m_windowed = windowed;
                combo.m_adapter_info = adapter;
                combo.m_device_info = device;
                // MakeComboLists has already freed any lists it made. Combinations added earlier
                // stay in the device's list, and the caller frees them along with the device.
                if (!MakeComboLists(&combo))
                    return E_OUTOFMEMORY;
                BuildDepthStencilFormatList(&combo);
                BuildMultiSampleTypeList(&combo);
                // D3DMULTISAMPLE_NONE is always tried, so an empty type list means the device
                // rejected even non-multisampled rendering for this back-buffer format. The
                // combination is discarded.
                if (combo.m_multisample_types->GetNumElements() == 0) {
                    FreeComboLists(&combo);
                    continue;
                }
                BuildDSMSConflictList(&combo);
                BuildPresentIntervalList(device, &combo);
                // The copy in the list owns the combination's lists.
                if (!AddEntry(device->m_settings_combos, combo)) {
                    FreeComboLists(&combo);
                    return E_OUTOFMEMORY;
                }
            }
        }
    }
    return S_OK;
}

HRESULT EnumerateDevices(_DxutEnumAdapterInfo *adapter, EngLinkedList *adapter_formats)
{
    const char *where = "DxutEnumerationEnumerateDevices";
    // Device types are tried in this order: HAL, SW, REF. This is also the order their
    // combinations are scored in, so the search prefers HAL when scores tie.
    const D3DDEVTYPE device_types[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};
    for (D3DDEVTYPE type : device_types) {
        auto *device = static_cast<_DxutEnumDeviceInfo *>(EngMalloc(sizeof(_DxutEnumDeviceInfo), where, 1));
        if (!device)
            return E_OUTOFMEMORY;
        device->m_settings_combos = new (std::nothrow) EngLinkedList();
        if (!device->m_settings_combos) {
            FreeDeviceInfo(device);
            return E_OUTOFMEMORY;
        }
        device->m_adapter_ordinal = adapter->m_adapter_ordinal;
        device->m_device_type = type;
        // A device type is dropped when its caps cannot be read or no combination survives. A
        // failure inside EnumerateSettingsCombos, including running out of memory, also only drops
        // this device type rather than ending the enumeration.
        if (FAILED(dxut_enum->m_d3d->GetDeviceCaps(adapter->m_adapter_ordinal, type, &device->m_caps)) ||
            FAILED(EnumerateSettingsCombos(adapter, device, adapter_formats)) ||
            device->m_settings_combos->GetNumElements() == 0) {
            FreeDeviceInfo(device);
            continue;
        }
        if (!device->m_settings_combos->IsListOk()) {
            DebugError(where, "Device list not ok");
            FreeDeviceInfo(device);
            return E_FAIL;
        }
        // The pointer's address is handed to the list. On success the list holds the device
        // record, and ReleaseAdapterInfoContents later reaches it through the list. On failure the
        // record is freed here.
        void *block = device;
        if (adapter->m_device_infos->AddElementPointer(&block, sizeof(_DxutEnumDeviceInfo), 0) < 0) {
            FreeDeviceInfo(device);
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

// Adapters sharing a description are told apart by their ordinals.
void MakeUniqueDescriptions()
{
    // The first pass looks for any two adapters with the same description, ignoring case, and
    // stops at the first pair. If one is found, every adapter gets its ordinal appended, including
    // those with distinct names. For example, two adapters named alike with ordinals 0 and 1
    // become "<name> (#0)" and "<name> (#1)".
    EngLinkedList *adapters = &dxut_enum->m_adapters;
    int count = adapters->GetNumElements();
    bool shared = false;
    for (int i = 0; i < count && !shared; i++) {
        _DxutEnumAdapterInfo *first = Entry<_DxutEnumAdapterInfo>(adapters, i);
        for (int j = i + 1; first && j < count && !shared; j++) {
            _DxutEnumAdapterInfo *second = Entry<_DxutEnumAdapterInfo>(adapters, j);
            shared = second && strcasecmp(first->m_identifier.Description, second->m_identifier.Description) == 0;
        }
    }
    for (int i = 0; i < count; i++) {
        _DxutEnumAdapterInfo *adapter = Entry<_DxutEnumAdapterInfo>(adapters, i);
        if (!adapter)
            continue;
        if (shared)
            snprintf(adapter->m_unique_description, sizeof(adapter->m_unique_description), "%s (#%u)",
                     adapter->m_identifier.Description, adapter->m_adapter_ordinal);
        else
            EngSafeStrcpy(adapter->m_unique_description, adapter->m_identifier.Description,
                          sizeof(adapter->m_unique_description));
    }
}

// --- The search ---

bool HasDisplayMode(_DxutEnumAdapterInfo *adapter, D3DFORMAT format, UINT width, UINT height)
{
    // Matches format and size only; refresh rate is ignored. DXUTComboKeepsPreservedSettings and
    // DXUTScoreSettingsCombo both use it to test a resolution against the adapter's modes.
    int count = adapter->m_display_modes->GetNumElements();
    for (int i = 0; i < count; i++) {
        D3DDISPLAYMODE *mode = Entry<D3DDISPLAYMODE>(adapter->m_display_modes, i);
        if (mode && mode->Format == format && mode->Width == width && mode->Height == height)
            return true;
    }
    return false;
}

bool HasRefreshRate(_DxutEnumAdapterInfo *adapter, D3DFORMAT format, UINT refresh_rate)
{
    // Matches format and refresh rate at any size. A rate of 0 matches only modes whose reported
    // rate is 0.
    int count = adapter->m_display_modes->GetNumElements();
    for (int i = 0; i < count; i++) {
        D3DDISPLAYMODE *mode = Entry<D3DDISPLAYMODE>(adapter->m_display_modes, i);
        if (mode && mode->Format == format && mode->RefreshRate == refresh_rate)
            return true;
    }
    return false;
}

// A quality-level count covers the qualities 0 to count - 1.
bool HasMultisample(const _DxutEnumDeviceSettingsCombo *combo, D3DMULTISAMPLE_TYPE type, DWORD quality)
{
    // Walks the paired type and level lists by the same index. For example, a type listed with 4
    // levels accepts qualities 0 to 3, and a requested quality of 4 fails.
    int count = combo->m_multisample_types->GetNumElements();
    for (int i = 0; i < count; i++) {
        D3DMULTISAMPLE_TYPE *listed = Entry<D3DMULTISAMPLE_TYPE>(combo->m_multisample_types, i);
        DWORD *levels = Entry<DWORD>(combo->m_multisample_qualities, i);
        if (listed && levels && *listed == type && *levels > quality)
            return true;
    }
    return false;
}

bool HasDepthStencilBits(const _DxutEnumDeviceSettingsCombo *combo, int (*bits_of)(D3DFORMAT), int bits)
{
    // bits_of chooses whether depth or stencil bits are compared. This lets one loop serve both
    // "keep the depth" and "keep the stencil" checks.
    int count = combo->m_depth_stencil_formats->GetNumElements();
    for (int i = 0; i < count; i++) {
        D3DFORMAT *format = Entry<D3DFORMAT>(combo->m_depth_stencil_formats, i);
        if (format && bits_of(*format) == bits)
            return true;
    }
    return false;
}

float FormatScore(D3DFORMAT format, D3DFORMAT ideal)
{
    // An exact match scores 1. Otherwise the score drops by 0.2 per bit of channel difference from
    // 0.9, never below 0. For example, with an ideal of X8R8G8B8, A8R8G8B8 scores 0.9, R5G6B5 (3
    // bits off) scores 0.3, and an unlisted format (0 bits) scores 0.
    if (format == ideal)
        return 1.0f;
    int difference = std::abs(DxutEnumerationFormatChannelBits(format) - DxutEnumerationFormatChannelBits(ideal));
    return std::max(0.0f, 0.9f - 0.2f * static_cast<float>(difference));
}

D3DDISPLAYMODE DesktopMode(UINT adapter_ordinal, const char *where)
{
    D3DDISPLAYMODE desktop = {};
    // On failure every field is reset to zero, so callers see a zero size, zero refresh rate and a
    // zero format.
    if (!EngUtilsDX9_CheckResult(where, "GetAdapterDisplayMode",
                                 dxut_enum->m_d3d->GetAdapterDisplayMode(adapter_ordinal, &desktop)))
        desktop = D3DDISPLAYMODE();
    return desktop;
}

// Builds the settings the scoring aims at. Each option that is not IGNORE copies the caller's
// value; otherwise a default is used. The ideal only steers scoring. The hard checks in
// DXUTComboKeepsPreservedSettings read the caller's settings directly.
void DXUTMakeIdealSettings(const _DXUTDeviceSettings *in, const _DXUTMatchOptions *options,
                           _DXUTDeviceSettings *ideal)
{
    *ideal = _DXUTDeviceSettings();
    D3DPRESENT_PARAMETERS &pp = ideal->pp;
    ideal->AdapterOrdinal = options->m_adapter_ordinal != DXUT_MATCH_IGNORE ? in->AdapterOrdinal : 0;
    ideal->DeviceType = options->m_device_type != DXUT_MATCH_IGNORE ? in->DeviceType : D3DDEVTYPE_HAL;
    pp.Windowed = options->m_windowed != DXUT_MATCH_IGNORE ? in->pp.Windowed : TRUE;

    // The desktop is read for the ideal adapter, which is the caller's when the adapter option is
    // not ignored and adapter 0 otherwise.
    D3DDISPLAYMODE desktop = DesktopMode(ideal->AdapterOrdinal, "DXUTMakeIdealSettings");
    if (options->m_adapter_format != DXUT_MATCH_IGNORE)
        ideal->AdapterFormat = in->AdapterFormat;
    else if (pp.Windowed || DxutEnumerationFormatChannelBits(desktop.Format) >= 8)
        ideal->AdapterFormat = desktop.Format;
    else
        ideal->AdapterFormat = D3DFMT_X8R8G8B8;

    ideal->BehaviorFlags = options->m_vertex_processing != DXUT_MATCH_IGNORE ? in->BehaviorFlags
                                                                              : D3DCREATE_HARDWARE_VERTEXPROCESSING;
    if (options->m_resolution != DXUT_MATCH_IGNORE) {
        pp.BackBufferWidth = in->pp.BackBufferWidth;
        pp.BackBufferHeight = in->pp.BackBufferHeight;
    } else if (pp.Windowed) {
        pp.BackBufferWidth = 640;
        pp.BackBufferHeight = 480;
    } else {
        pp.BackBufferWidth = desktop.Width;
        pp.BackBufferHeight = desktop.Height;
    }
    pp.BackBufferFormat =
        options->m_back_buffer_format != DXUT_MATCH_IGNORE ? in->pp.BackBufferFormat : ideal->AdapterFormat;
    pp.BackBufferCount = options->m_back_buffer_count != DXUT_MATCH_IGNORE ? in->pp.BackBufferCount : 1;
    // When multisampling is ignored, the zero-initialised ideal leaves the type at
    // D3DMULTISAMPLE_NONE with quality 0.
    if (options->m_multisample != DXUT_MATCH_IGNORE) {
        pp.MultiSampleType = in->pp.MultiSampleType;
        pp.MultiSampleQuality = in->pp.MultiSampleQuality;
    }
    pp.SwapEffect = options->m_swap_effect != DXUT_MATCH_IGNORE ? in->pp.SwapEffect : D3DSWAPEFFECT_DISCARD;
    if (options->m_depth_format != DXUT_MATCH_IGNORE || options->m_stencil_format != DXUT_MATCH_IGNORE)
        pp.AutoDepthStencilFormat = in->pp.AutoDepthStencilFormat;
    else
        pp.AutoDepthStencilFormat =
            DxutEnumerationFormatChannelBits(pp.BackBufferFormat) >= 8 ? D3DFMT_D32 : D3DFMT_D16;
    pp.Flags = options->m_present_flags != DXUT_MATCH_IGNORE ? in->pp.Flags : D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    pp.FullScreen_RefreshRateInHz = options->m_refresh_rate != DXUT_MATCH_IGNORE ? in->pp.FullScreen_RefreshRateInHz : 0;
    if (options->m_present_interval != DXUT_MATCH_IGNORE)
        pp.PresentationInterval = in->pp.PresentationInterval;
    else
        pp.PresentationInterval = pp.Windowed ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_DEFAULT;
}

bool DXUTComboKeepsPreservedSettings(const _DxutEnumDeviceSettingsCombo *combo, const _DXUTDeviceSettings *in,
                                     const _DXUTMatchOptions *options)
{
    // Only options set to PRESERVE reject here; CLOSEST and IGNORE never do. Swap effect,
    // back-buffer count and present flags are not checked, because any combination can take them.
    const D3DPRESENT_PARAMETERS &pp = in->pp;
    _DxutEnumAdapterInfo *adapter = combo->m_adapter_info;
    if (options->m_adapter_ordinal == DXUT_MATCH_PRESERVE && combo->m_adapter_ordinal != in->AdapterOrdinal)
        return false;
    if (options->m_device_type == DXUT_MATCH_PRESERVE && combo->m_device_type != in->DeviceType)
        return false;
    if (options->m_windowed == DXUT_MATCH_PRESERVE && (combo->m_windowed != 0) != (pp.Windowed != 0))
        return false;
    if (options->m_adapter_format == DXUT_MATCH_PRESERVE && combo->m_adapter_format != in->AdapterFormat)
        return false;
    // Only a request for hardware vertex processing can reject a combination, and only when the
    // device lacks hardware transform and lighting. Software or mixed requests without the
    // hardware bit always pass.
    if (options->m_vertex_processing == DXUT_MATCH_PRESERVE &&
        (in->BehaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) && !HasHardwareProcessing(combo->m_device_info->m_caps))
        return false;
    if (options->m_resolution == DXUT_MATCH_PRESERVE &&
        !HasDisplayMode(adapter, combo->m_adapter_format, pp.BackBufferWidth, pp.BackBufferHeight))
        return false;
    if (options->m_back_buffer_format == DXUT_MATCH_PRESERVE && combo->m_back_buffer_format != pp.BackBufferFormat)
        return false;
    if (options->m_multisample == DXUT_MATCH_PRESERVE &&
        !HasMultisample(combo, pp.MultiSampleType, pp.MultiSampleQuality))
        return false;
    bool depth = options->m_depth_format == DXUT_MATCH_PRESERVE;
    bool stencil = options->m_stencil_format == DXUT_MATCH_PRESERVE;
    // With both depth and stencil preserved, the exact format must be listed. With only one
    // preserved, any listed format with the same bit count passes. For example, preserving only
    // the depth of D24S8 accepts a combination that lists D24X8.
    if (depth && stencil && !HasEntry(combo->m_depth_stencil_formats, pp.AutoDepthStencilFormat))
        return false;
    if (depth && !stencil &&
        !HasDepthStencilBits(combo, DxutEnumerationFormatDepthBits,
                             DxutEnumerationFormatDepthBits(pp.AutoDepthStencilFormat)))
        return false;
    if (stencil && !depth &&
        !HasDepthStencilBits(combo, DxutEnumerationFormatStencilBits,
                             DxutEnumerationFormatStencilBits(pp.AutoDepthStencilFormat)))
        return false;
    if (options->m_refresh_rate == DXUT_MATCH_PRESERVE &&
        !HasRefreshRate(adapter, combo->m_adapter_format, pp.FullScreen_RefreshRateInHz))
        return false;
    if (options->m_present_interval == DXUT_MATCH_PRESERVE &&
        !HasEntry(combo->m_present_intervals, pp.PresentationInterval))
        return false;
    return true;
}

// The weights are sized so each earlier match outranks all later ones together. Everything after
// the adapter adds up to at most 118.5, below 1000. Everything after the device type adds up to at
// most 18.5, below 100. Everything after the windowed match adds up to at most 8.4, below 10. The
// 0.1 bonuses only break ties.
float DXUTScoreSettingsCombo(const _DxutEnumDeviceSettingsCombo *combo, const _DXUTDeviceSettings *ideal,
                             const D3DDISPLAYMODE *desktop)
{
    const D3DPRESENT_PARAMETERS &pp = ideal->pp;
    _DxutEnumAdapterInfo *adapter = combo->m_adapter_info;
    float score = 0.0f;
    if (combo->m_adapter_ordinal == ideal->AdapterOrdinal)
        score += 1000.0f;
    if (combo->m_device_type == ideal->DeviceType)
        score += 100.0f;
    if (combo->m_device_type == D3DDEVTYPE_HAL)
        score += 0.1f;
    if ((combo->m_windowed != 0) == (pp.Windowed != 0))
        score += 10.0f;

    score += FormatScore(combo->m_adapter_format, ideal->AdapterFormat);
    if (!combo->m_windowed) {
        // A full-screen combination gets a small bonus for keeping the desktop's format, with
        // X8R8G8B8 standing in when the desktop has fewer than 8 bits per channel.
        D3DFORMAT desktop_like =
            DxutEnumerationFormatChannelBits(desktop->Format) >= 8 ? desktop->Format : D3DFMT_X8R8G8B8;
        if (combo->m_adapter_format == desktop_like)
            score += 0.1f;
    }

    bool hardware = HasHardwareProcessing(combo->m_device_info->m_caps);
    // The 1-point bonus needs both a hardware-capable device and an ideal that asks for hardware
    // or mixed processing. The 0.1 below favours hardware-capable devices in any case.
    if (hardware &&
        (ideal->BehaviorFlags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)))
        score += 1.0f;
    if (hardware)
        score += 0.1f;

    if (HasDisplayMode(adapter, combo->m_adapter_format, pp.BackBufferWidth, pp.BackBufferHeight))
        score += 1.0f;

    score += FormatScore(combo->m_back_buffer_format, pp.BackBufferFormat);
    if (combo->m_back_buffer_format == combo->m_adapter_format)
        score += 0.1f;

    if (HasMultisample(combo, pp.MultiSampleType, pp.MultiSampleQuality))
        score += 1.0f;
    if (HasEntry(combo->m_depth_stencil_formats, pp.AutoDepthStencilFormat))
        score += 1.0f;
    // With the default ideal refresh rate of 0, this point goes only to adapters that list a mode
    // with rate 0.
    if (HasRefreshRate(adapter, combo->m_adapter_format, pp.FullScreen_RefreshRateInHz))
        score += 1.0f;
    if (HasEntry(combo->m_present_intervals, pp.PresentationInterval))
        score += 1.0f;
    return score;
}

// A window is no larger than the desktop of the monitor it is on, read as
// the desktop is now (another monitor, or a screen resized since the
// start, has a size of its own); without the window, no larger than the
// adapter's desktop. Full screen takes the display mode nearest the size,
// or the size itself when the format has no mode.
void DXUTPickResolution(const _DxutEnumDeviceSettingsCombo *combo, HWND window, UINT *width, UINT *height)
{
    // The windowed branch only clamps and never looks at display modes. For example, a 1920-wide
    // request on a 1280-wide monitor becomes 1280. If neither the monitor nor the registry
    // settings can be read, the size is left unchanged.
    _DxutEnumAdapterInfo *adapter = combo->m_adapter_info;
    if (combo->m_windowed) {
        MONITORINFO monitor = {sizeof(MONITORINFO), {0, 0, 0, 0}};
        DEVMODEA desktop;
        if (window && GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
            *width = std::min<UINT>(*width, static_cast<UINT>(monitor.rcMonitor.right - monitor.rcMonitor.left));
            *height = std::min<UINT>(*height, static_cast<UINT>(monitor.rcMonitor.bottom - monitor.rcMonitor.top));
        } else if (EnumDisplaySettingsA(adapter->m_identifier.DeviceName, ENUM_REGISTRY_SETTINGS, &desktop)) {
            *width = std::min<UINT>(*width, desktop.dmPelsWidth);
            *height = std::min<UINT>(*height, desktop.dmPelsHeight);
        }
        return;
    }
    // Full screen uses the Manhattan distance in pixels, and the search stops at an exact match.
    // For example, 1000x700 against 1024x768 (24 + 68 = 92) and 800x600 (200 + 100 = 300) picks
    // 1024x768. A mode 100000 or more away is never taken.
    long best = 100000;
    const D3DDISPLAYMODE *nearest = nullptr;
    int count = adapter->m_display_modes->GetNumElements();
    for (int i = 0; i < count && best > 0; i++) {
        const D3DDISPLAYMODE *mode = Entry<D3DDISPLAYMODE>(adapter->m_display_modes, i);
        if (!mode || mode->Format != combo->m_adapter_format)
            continue;
        long distance = std::labs(static_cast<long>(mode->Width) - static_cast<long>(*width)) +
                        std::labs(static_cast<long>(mode->Height) - static_cast<long>(*height));
        if (distance < best) {
            best = distance;
            nearest = mode;
        }
    }
    if (nearest) {
        *width = nearest->Width;
        *height = nearest->Height;
    }
}

DWORD PickBehaviourFlags(const _DxutEnumDeviceSettingsCombo *combo, DWORD wanted, int match)
{
    bool hardware = HasHardwareProcessing(combo->m_device_info->m_caps);
    // PRESERVE returns the caller's flags untouched, even on a device without hardware vertex
    // processing, because DXUTComboKeepsPreservedSettings has already rejected that case. Any
    // option other than PRESERVE or CLOSEST returns plain hardware or software processing
    // according to the caps.
    if (match == DXUT_MATCH_PRESERVE)
        return wanted;
    if (match != DXUT_MATCH_CLOSEST)
        return hardware ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // CLOSEST keeps every other bit of the caller's flags. Hardware and mixed are swapped for
    // software on a device without hardware transform and lighting. Flags that name no mode get
    // one added, for example 0 becomes D3DCREATE_HARDWARE_VERTEXPROCESSING on a capable device.
    DWORD flags = wanted;
    if (!hardware && (flags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING))) {
        flags &= ~(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
        flags |= D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    } else if (!(flags & VERTEX_PROCESSING_FLAGS)) {
        flags |= hardware ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }
    return flags;
}

// The caller's swap effect decides whether multisampling is allowed, not the one
// DXUTMakeSettingsFromCombo picks afterwards. A non-discard request therefore always gets no
// multisampling, even under PRESERVE.
void PickMultisample(const _DxutEnumDeviceSettingsCombo *combo, const D3DPRESENT_PARAMETERS &wanted, int match,
                     D3DPRESENT_PARAMETERS *pp)
{
    pp->MultiSampleType = D3DMULTISAMPLE_NONE;
    pp->MultiSampleQuality = 0;
    // Only a discarding swap chain can be multisampled.
    if (wanted.SwapEffect != D3DSWAPEFFECT_DISCARD)
        return;
    if (match == DXUT_MATCH_PRESERVE) {
        pp->MultiSampleType = wanted.MultiSampleType;
        pp->MultiSampleQuality = wanted.MultiSampleQuality;
        return;
    }
    if (match != DXUT_MATCH_CLOSEST)
        return;
    int best = INT_MAX;
    int count = combo->m_multisample_types->GetNumElements();
    for (int i = 0; i < count; i++) {
        D3DMULTISAMPLE_TYPE *type = Entry<D3DMULTISAMPLE_TYPE>(combo->m_multisample_types, i);
        DWORD *levels = Entry<DWORD>(combo->m_multisample_qualities, i);
        if (!type || !levels)
            continue;
        // Closeness is the distance between enum values, and ties keep the earlier, smaller type.
        // For example, a request for 6 samples against a list of NONE, 2, 4 and 8 gives distances
        // 6, 4, 2 and 2, so 4 samples is chosen.
        int distance = std::abs(static_cast<int>(*type) - static_cast<int>(wanted.MultiSampleType));
        if (distance < best) {
            best = distance;
            pp->MultiSampleType = *type;
            // Quality is the lower of the highest listed quality and the requested one. For
            // example, 3 levels and a request for 5 gives quality 2, and 0 levels gives quality 0.
            pp->MultiSampleQuality = std::min<DWORD>(*levels > 0 ? *levels - 1 : 0, wanted.MultiSampleQuality);
        }
    }
}

// The combination's depth-stencil format nearest what is wanted, or
// D3DFMT_UNKNOWN when it has none.
D3DFORMAT PickDepthStencilFormat(const _DxutEnumDeviceSettingsCombo *combo, D3DFORMAT wanted,
                                 const _DXUTMatchOptions *options)
{
    // When depth is ignored, the target depth is four times the back buffer's bits per channel: 32
    // for 8-bit formats and 20 for 5-bit formats. When stencil is ignored, each stencil bit costs
    // one point, so formats without stencil are preferred.
    int back_buffer_bits = DxutEnumerationFormatChannelBits(combo->m_back_buffer_format);
    int wanted_depth = DxutEnumerationFormatDepthBits(wanted);
    int wanted_stencil = DxutEnumerationFormatStencilBits(wanted);
    D3DFORMAT chosen = D3DFMT_UNKNOWN;
    int best = INT_MAX;
    int count = combo->m_depth_stencil_formats->GetNumElements();
    for (int i = 0; i < count; i++) {
        D3DFORMAT *format = Entry<D3DFORMAT>(combo->m_depth_stencil_formats, i);
        if (!format)
            continue;
        int depth = DxutEnumerationFormatDepthBits(*format);
        int stencil = DxutEnumerationFormatStencilBits(*format);
        int score;
        // PRESERVE adds 10000 for a mismatch, which outweighs any closeness score. For example,
        // with both ignored and an 8-bit back buffer, D16, D24X8, D24S8 and D32 score 16, 8, 16
        // and 0, so D32 is chosen. Ties keep the first format listed.
        if (options->m_depth_format == DXUT_MATCH_PRESERVE)
            score = depth == wanted_depth ? 0 : 10000;
        else if (options->m_depth_format == DXUT_MATCH_CLOSEST)
            score = std::abs(depth - wanted_depth);
        else
            score = std::abs(depth - 4 * back_buffer_bits);
        if (options->m_stencil_format == DXUT_MATCH_PRESERVE)
            score += stencil == wanted_stencil ? 0 : 10000;
        else if (options->m_stencil_format == DXUT_MATCH_CLOSEST)
            score += std::abs(stencil - wanted_stencil);
        else
            score += stencil;
        if (score < best) {
            best = score;
            chosen = *format;
        }
    }
    return chosen;
}

// The refresh rate of the display mode of the chosen size nearest the
// target; 0 (the display's own) for a target of 0 or no such mode.
UINT PickRefreshRate(const _DxutEnumDeviceSettingsCombo *combo, const D3DPRESENT_PARAMETERS &pp, UINT target)
{
    // Only modes of the combination's format and the already chosen back-buffer size count, and
    // the search stops at an exact rate. For example, a target of 72 against 60, 75 and 85 Hz
    // gives distances 12, 3 and 13, so 75 is chosen. A tie such as 70 between 60 and 80 keeps 60,
    // which sorts first.
    if (target == 0)
        return 0;
    _DxutEnumAdapterInfo *adapter = combo->m_adapter_info;
    UINT rate = 0;
    long best = LONG_MAX;
    int count = adapter->m_display_modes->GetNumElements();
    for (int i = 0; i < count && best > 0; i++) {
        const D3DDISPLAYMODE *mode = Entry<D3DDISPLAYMODE>(adapter->m_display_modes, i);
        if (!mode || mode->Format != combo->m_adapter_format || mode->Width != pp.BackBufferWidth ||
            mode->Height != pp.BackBufferHeight)
            continue;
        long distance = std::labs(static_cast<long>(mode->RefreshRate) - static_cast<long>(target));
        if (distance < best) {
            best = distance;
            rate = mode->RefreshRate;
        }
    }
    return rate;
}

// The combination fixes the adapter, device type, formats and windowed mode. Each remaining field
// is PRESERVE (the caller's value), CLOSEST (the caller's value adjusted to what the combination
// supports) or otherwise a default. The result is built in a local and written out only at the
// end.
void DXUTMakeSettingsFromCombo(const _DxutEnumDeviceSettingsCombo *combo, const _DXUTDeviceSettings *in,
                               const _DXUTMatchOptions *options, _DXUTDeviceSettings *out)
{
    // out may be in.
    const _DXUTDeviceSettings wanted = *in;
    const D3DPRESENT_PARAMETERS &want = wanted.pp;
    D3DDISPLAYMODE desktop = DesktopMode(combo->m_adapter_ordinal, "DXUTMakeSettingsFromCombo");

    _DXUTDeviceSettings made = {};
    D3DPRESENT_PARAMETERS &pp = made.pp;
    made.AdapterOrdinal = combo->m_adapter_ordinal;
    made.DeviceType = combo->m_device_type;
    made.AdapterFormat = combo->m_adapter_format;
    pp.BackBufferFormat = combo->m_back_buffer_format;
    pp.Windowed = combo->m_windowed ? TRUE : FALSE;
    // The output never carries a window handle. The caller's handle is read only by
    // DXUTPickResolution below.
    pp.hDeviceWindow = nullptr;

    made.BehaviorFlags = PickBehaviourFlags(combo, wanted.BehaviorFlags, options->m_vertex_processing);

    // A preserved size is taken as it stands, without clamping to a monitor or snapping to a mode.
    // A size preserved for full screen has already been checked against the modes by
    // DXUTComboKeepsPreservedSettings.
    if (options->m_resolution == DXUT_MATCH_PRESERVE) {
        pp.BackBufferWidth = want.BackBufferWidth;
        pp.BackBufferHeight = want.BackBufferHeight;
    } else {
        // CLOSEST starts from the caller's size only when a width was given. A width of 0 falls
        // back to the same defaults as IGNORE. Either way DXUTPickResolution then fits the size to
        // the monitor or to a mode.
        if (options->m_resolution == DXUT_MATCH_CLOSEST && want.BackBufferWidth > 0) {
            pp.BackBufferWidth = want.BackBufferWidth;
            pp.BackBufferHeight = want.BackBufferHeight;
        } else if (combo->m_windowed) {
            pp.BackBufferWidth = 640;
            pp.BackBufferHeight = 480;
        } else {
            pp.BackBufferWidth = desktop.Width;
            pp.BackBufferHeight = desktop.Height;
        }
        DXUTPickResolution(combo, want.hDeviceWindow, &pp.BackBufferWidth, &pp.BackBufferHeight);
    }

    if (options->m_back_buffer_count == DXUT_MATCH_PRESERVE)
        pp.BackBufferCount = want.BackBufferCount;
    else if (options->m_back_buffer_count == DXUT_MATCH_CLOSEST)
        pp.BackBufferCount = std::min<UINT>(std::max<UINT>(want.BackBufferCount, 1), 3);
    else
        pp.BackBufferCount = 1;

    PickMultisample(combo, want, options->m_multisample, &pp);

    if (options->m_swap_effect == DXUT_MATCH_PRESERVE)
        pp.SwapEffect = want.SwapEffect;
    else if (options->m_swap_effect == DXUT_MATCH_CLOSEST &&
             (want.SwapEffect == D3DSWAPEFFECT_DISCARD || want.SwapEffect == D3DSWAPEFFECT_FLIP ||
              want.SwapEffect == D3DSWAPEFFECT_COPY))
        pp.SwapEffect = want.SwapEffect;
    else
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;

    // A combination with no depth-stencil formats yields D3DFMT_UNKNOWN. This turns off the
    // automatic depth-stencil buffer and, under CLOSEST or IGNORE, leaves out the
    // discard-depth-stencil flag.
    pp.AutoDepthStencilFormat = PickDepthStencilFormat(combo, want.AutoDepthStencilFormat, options);
    pp.EnableAutoDepthStencil = pp.AutoDepthStencilFormat != D3DFMT_UNKNOWN ? TRUE : FALSE;
    DWORD discard = pp.EnableAutoDepthStencil ? D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL : 0;
    if (options->m_present_flags == DXUT_MATCH_PRESERVE)
        pp.Flags = want.Flags;
    else if (options->m_present_flags == DXUT_MATCH_CLOSEST)
        pp.Flags = want.Flags | discard;
    else
        pp.Flags = discard;

    // Windowed settings always use rate 0. The full-screen pick must run after the resolution is
    // decided, because PickRefreshRate matches modes of exactly pp's width and height.
    if (combo->m_windowed)
        pp.FullScreen_RefreshRateInHz = 0;
    else if (options->m_refresh_rate == DXUT_MATCH_PRESERVE)
        pp.FullScreen_RefreshRateInHz = want.FullScreen_RefreshRateInHz;
    else
        pp.FullScreen_RefreshRateInHz = PickRefreshRate(
            combo, pp,
            options->m_refresh_rate == DXUT_MATCH_CLOSEST ? want.FullScreen_RefreshRateInHz : desktop.RefreshRate);

    // CLOSEST keeps the caller's interval only if the combination lists it. Otherwise it becomes
    // IMMEDIATE when windowed and DEFAULT in full screen.
    if (options->m_present_interval == DXUT_MATCH_PRESERVE ||
        (options->m_present_interval == DXUT_MATCH_CLOSEST &&
         HasEntry(combo->m_present_intervals, want.PresentationInterval)))
        pp.PresentationInterval = want.PresentationInterval;
    else
        pp.PresentationInterval = combo->m_windowed ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_DEFAULT;

    *out = made;
}

} // namespace

bool DxutEnumerationInit()
{
    // Any earlier enumeration is destroyed first, so calling Init again starts fresh rather than
    // leaking the old tree.
    DxutEnumerationDestroy();
    dxut_enum = new (std::nothrow) _DxutEnumeration();
    if (!dxut_enum) {
        DebugErrorCode("DxutEnumerationInit", 'OMEM');
        return false;
    }
    _DxutEnumeration *e = dxut_enum;
    e->m_initialised = 1;
    e->m_done = 0;
    e->m_d3d = nullptr;
    e->m_is_device_acceptable = nullptr;
    // Defaults are: blending required, mixed vertex processing off, no size or refresh limits, and
    // a multisample quality cap of 0xFFFF. Callers can change these fields between Init and
    // DxutEnumerationDoEnumerate.
    e->m_require_blending = 1;
    SetPossibleVertexProcessingList(1, 1, 1, 0);
    e->m_min_width = 0;
    e->m_max_width = UINT_MAX;
    e->m_min_height = 0;
    e->m_max_height = UINT_MAX;
    e->m_min_refresh = 0;
    e->m_max_refresh = UINT_MAX;
    e->m_max_multisample_quality = 0xFFFF;
    ResetPossibleDepthStencilFormats();
    ResetPossibleMultisampleTypeList();
    ResetPossiblePresentIntervalList();
    return true;
}

bool DxutEnumerationIsDone()
{
    // False both before Init and while an enumeration has not finished.
    return dxut_enum && dxut_enum->m_done;
}

HRESULT DxutEnumerationDoEnumerate(IDirect3D9 *d3d, DxutIsDeviceAcceptableCB is_device_acceptable)
{
    const char *where = "DxutEnumerationDoEnumerate";
    if (!HaveEnumeration(where))
        return E_FAIL;
    // A null device object falls back to the engine's eng_d3d.
    if (!d3d)
        d3d = eng_d3d;
    if (!d3d) {
        EngMiscShowPopupMessage(EMPT_ERROR, where, "No Direct 3D Object");
        return E_FAIL;
    }
    dxut_enum->m_d3d = d3d;
    dxut_enum->m_is_device_acceptable = is_device_acceptable;
    // m_done is cleared before the old adapters are freed and set again only at the end. A failed
    // or partial enumeration is therefore never searched.
    dxut_enum->m_done = 0;
    DxutEnumerationClearAdapterInfoList();

    // Adapter ordinals can have gaps in the list, because adapters that fail here are skipped
    // rather than listed.
    UINT adapter_count = d3d->GetAdapterCount();
    for (UINT ordinal = 0; ordinal < adapter_count; ordinal++) {
        _DxutEnumAdapterInfo *adapter = NewAdapterInfo(ordinal);
        if (!adapter) {
            DebugError(where, "No memory [adapter to add]");
            // Returning early leaves m_done at 0, and the adapters already added stay in the list
            // until the next clear or destroy.
            return E_FAIL;
        }
        if (!EngUtilsDX9_CheckResult(where, "GetAdapterIdentifier",
                                     d3d->GetAdapterIdentifier(ordinal, 0, &adapter->m_identifier))) {
            FreeAdapterInfo(adapter);
            continue;
        }
        // The formats shown by this adapter live only for this iteration. EnumerateDevices uses
        // them as the adapter formats to try.
        EngLinkedList adapter_formats;
        ListDisplayModes(adapter, &adapter_formats);
        SortDisplayModes(adapter->m_display_modes);
        HRESULT result = EnumerateDevices(adapter, &adapter_formats);
        if (FAILED(result)) {
            FreeAdapterInfo(adapter);
            // A device-level failure, such as running out of memory, ends the whole enumeration
            // with that result. Adapters that merely have no usable device are skipped below
            // instead.
            return result;
        }
        // An adapter on which no device can be made is not listed.
        if (adapter->m_device_infos->GetNumElements() == 0) {
            FreeAdapterInfo(adapter);
            continue;
        }
        if (!adapter->m_display_modes->IsListOk() || !adapter->m_device_infos->IsListOk()) {
            DebugError(where, "Adapater lists not ok");
            FreeAdapterInfo(adapter);
            return E_FAIL;
        }
        // As with devices, the list receives the pointer's address. On success the list holds the
        // adapter record; on failure the record is freed here.
        void *block = adapter;
        if (dxut_enum->m_adapters.AddElementPointer(&block, sizeof(_DxutEnumAdapterInfo), 0) < 0) {
            DebugError(where, "No memory [adapter to add]");
            FreeAdapterInfo(adapter);
            return E_FAIL;
        }
    }
    // Runs only after every adapter is listed, because whether a suffix is needed depends on all
    // descriptions together.
    MakeUniqueDescriptions();
    dxut_enum->m_done = 1;
    return S_OK;
}

bool DxutEnumerationGetAdapterInfoListNew(EngLinkedList **adapters)
{
    // The returned pointer is to the list inside dxut_enum. It is no longer valid once
    // DxutEnumerationDestroy deletes that object.
    if (!HaveEnumeration("DxutEnumerationGetAdapterInfoListNew") || !adapters || !dxut_enum->m_done)
        return false;
    *adapters = &dxut_enum->m_adapters;
    return true;
}

bool DxutEnumerationGetAdapterInfoNew(UINT adapter_ordinal, _DxutEnumAdapterInfo **adapter_info)
{
    // Unlike the list getter, this does not require a finished enumeration. It is a linear search
    // by ordinal, so an ordinal that was skipped during enumeration returns false.
    if (!HaveEnumeration("DxutEnumerationGetAdapterInfoNew") || !adapter_info)
        return false;
    int count = dxut_enum->m_adapters.GetNumElements();
    for (int i = 0; i < count; i++) {
        _DxutEnumAdapterInfo *adapter = Entry<_DxutEnumAdapterInfo>(&dxut_enum->m_adapters, i);
        if (adapter && adapter->m_adapter_ordinal == adapter_ordinal) {
            *adapter_info = adapter;
            return true;
        }
    }
    return false;
}

void DxutEnumerationClearAdapterInfoList()
{
    if (!HaveEnumeration("DxutEnumerationClearAdapterInfoList"))
        return;
    EngLinkedList *adapters = &dxut_enum->m_adapters;
    // Each adapter's nested lists are released before the adapter list itself, because they are
    // reachable only through its entries.
    int count = adapters->GetNumElements();
    for (int i = 0; i < count; i++) {
        _DxutEnumAdapterInfo *adapter = Entry<_DxutEnumAdapterInfo>(adapters, i);
        if (adapter)
            ReleaseAdapterInfoContents(adapter);
    }
    adapters->ReleaseAll();
}

void DxutEnumerationDestroy()
{
    // Does nothing when no enumeration exists, so it can be called unconditionally, as
    // DxutEnumerationInit does.
    if (!dxut_enum)
        return;
    DxutEnumerationClearAdapterInfoList();
    dxut_enum->m_depth_stencil_possible.ReleaseAll();
    dxut_enum->m_multisample_type_possible.ReleaseAll();
    dxut_enum->m_present_interval_possible.ReleaseAll();
    dxut_enum->m_initialised = 0;
    dxut_enum->m_done = 0;
    delete dxut_enum;
    dxut_enum = nullptr;
}

// Returns bits per colour channel, using the red channel's width. For example, R5G6B5 gives 5.
// Unlisted formats give 0, which ranks them lowest in FormatScore and sends them to the non-8-bit
// defaults elsewhere.
int DxutEnumerationFormatChannelBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8: return 8;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return 5;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: return 4;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8R3G3B2: return 2;
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10: return 10;
    case D3DFMT_A16B16G16R16: return 16;
    default: return 0;
    }
}

// Depth bits only; stencil and padding bits are not counted. For example, D24X4S4 gives 24 here
// and 4 from DxutEnumerationFormatStencilBits. Unlisted formats give 0.
int DxutEnumerationFormatDepthBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D16: return 16;
    case D3DFMT_D32:
    case D3DFMT_D32F_LOCKABLE: return 32;
    case D3DFMT_D15S1: return 15;
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D24FS8: return 24;
    default: return 0;
    }
}

int DxutEnumerationFormatStencilBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D15S1: return 1;
    case D3DFMT_D24S8:
    case D3DFMT_D24FS8: return 8;
    case D3DFMT_D24X4S4: return 4;
    default: return 0;
    }
}

HRESULT DXUTFindValidDeviceSettings(_DXUTDeviceSettings *out, const _DXUTDeviceSettings *in,
                                    const _DXUTMatchOptions *match_options)
{
    const char *where = "DXUTFindValidDeviceSettings";
    if (!out || !in) {
        EngMiscShowPopupMessage(EMPT_ERROR, where, "Invalid Arguments");
        return E_FAIL;
    }
    if (!HaveEnumeration(where))
        return E_FAIL;
    if (!dxut_enum->m_done) {
        EngMiscShowPopupMessage(EMPT_ERROR, where, "Enumeration not done");
        return E_FAIL;
    }
    // A null match_options leaves every option zero-initialised.
    _DXUTMatchOptions options = {};
    if (match_options)
        options = *match_options;
    _DXUTDeviceSettings ideal;
    DXUTMakeIdealSettings(in, &options, &ideal);
    EngLinkedList *adapters = nullptr;
    if (!DxutEnumerationGetAdapterInfoListNew(&adapters)) {
        DebugError(where, "Could not get adapter list");
        return E_FAIL;
    }

    // Every score is at least 0, so starting at -1 means the first combination that passes the
    // filters is always taken. The strict comparison keeps the earlier combination on ties: lower
    // adapter index, then HAL before SW before REF.
    const _DxutEnumDeviceSettingsCombo *best = nullptr;
    float best_score = -1.0f;
    int adapter_count = adapters->GetNumElements();
    for (int a = 0; a < adapter_count; a++) {
        _DxutEnumAdapterInfo *adapter = Entry<_DxutEnumAdapterInfo>(adapters, a);
        // A missing entry at any level ends the whole search with E_FAIL rather than being
        // skipped.
        if (!adapter)
            return E_FAIL;
        D3DDISPLAYMODE desktop = DesktopMode(adapter->m_adapter_ordinal, where);
        int device_count = adapter->m_device_infos->GetNumElements();
        for (int d = 0; d < device_count; d++) {
            _DxutEnumDeviceInfo *device = Entry<_DxutEnumDeviceInfo>(adapter->m_device_infos, d);
            if (!device)
                return E_FAIL;
            int combo_count = device->m_settings_combos->GetNumElements();
            for (int c = 0; c < combo_count; c++) {
                const _DxutEnumDeviceSettingsCombo *combo =
                    Entry<_DxutEnumDeviceSettingsCombo>(device->m_settings_combos, c);
                if (!combo)
                    return E_FAIL;
                // A window shows on the desktop as it is.
                if (combo->m_windowed && combo->m_adapter_format != desktop.Format)
                    continue;
                // The preserved checks read the caller's settings, while scoring below uses the
                // ideal built from them.
                if (!DXUTComboKeepsPreservedSettings(combo, in, &options))
                    continue;
                float score = DXUTScoreSettingsCombo(combo, &ideal, &desktop);
                if (score > best_score) {
                    best_score = score;
                    best = combo;
                }
            }
        }
    }
    if (!best)
        return DXUT_ERR_NO_COMPATIBLE_DEVICE;
    // The caller's settings, not the ideal, are passed on. DXUTMakeSettingsFromCombo fills in its
    // own defaults for options it does not keep.
    DXUTMakeSettingsFromCombo(best, in, &options, out);
    return S_OK;
}
