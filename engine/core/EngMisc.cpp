/*
 * Small platform helpers for a Windows desktop program: a seeded pseudo-random generator and the
 * float, range and chance draws built on it, float and date arithmetic, trimming and checking of
 * narrow strings, a program clock, special-folder paths, and the popup and exit path. Most helpers
 * are stateless; the shared state is the orientation, the generator's seed, the clock's start, and
 * one stored popup record guarded by a mutex. A popup is stored first and then shown, either at
 * once or after the program has closed down through EngMiscExitProgramNow, which must not run
 * twice at the same time. EngMiscInitTimer_PC must run before EngMiscGetTime_PC, or the time falls
 * back to system ticks.
 */
#include "engine/core/EngMisc.h"
#include "engine/core/EngDebug.h"
#include "engine/core/EngFile.h"
#include "engine/core/EngMath.h"
#include "engine/core/EngMemory.h"
#include "engine/runtime/EngMain.h"
#include "engine/runtime/EngDevice.h"
#include "engine/runtime/EngProgram.h"
#include "engine/runtime/EngWindow.h"
#include "platform/win32/Win32CodePage.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32Folders.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32Messages.h"
#include "platform/win32/Win32SystemTime.h"
#include "platform/win32/Win32Time.h"
#include "platform/win32/Win32User.h"
#include "platform/win32/Win32Window.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

// Set elsewhere once the main window exists; when set, a popup first drains queued input and
// forces the cursor visible.
char eng_misc_main_window_created = 0;

namespace {

// One message box waiting to be shown; EMPT_NONE in type means none is waiting. Title and text are
// truncated copies, so callers' buffers need not outlive the call.
struct StoredPopup {
    _EngMiscPopupType type = EMPT_NONE;
    char title[100] = "";
    char text[400] = "";
};

// A worker thread may store the popup (a forced exit) while the main thread
// runs: the record changes and is copied only under its lock.
std::mutex stored_popup_mutex;
StoredPopup stored_popup;

// Copies the whole record by value under the lock, so the caller can read title and text after the
// lock is released.
StoredPopup CopyStoredPopup()
{
    std::lock_guard<std::mutex> lock(stored_popup_mutex);
    return stored_popup;
}

// Performance-counter origin taken by EngMiscInitTimer_PC; have_counter false means times come
// from the tick count instead.
struct ProgramClock {
    bool have_counter = false;
    int64_t frequency = 0;
    int64_t start = 0;
};

ProgramClock program_clock;

// Written unchecked from an int by EngMainSetOrientation; values outside the four known ones count
// as neither portrait nor landscape.
_EngOrientation orientation = EO_PORTRAIT;

// The generator of the C standard's example: 15 bits a draw.
unsigned random_state = 1;

const float PI = 3.14159265f;
const float THROB_WRAP = 12.566371f; // 4 pi

// Only space and tab count as blank; newlines are handled by the separate newline trimmer.
bool IsBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// The folder csidl as 1252 text into buffer; the two texts name the two
// ways it can fail.
char GetSpecialFolder(int csidl, char *buffer, int size, const char *where, const char *no_folder,
                      const char *no_path)
{
    // The buffer must hold at least 256 bytes even when the folder's path is shorter.
    if (!buffer || size <= 255)
        return 0;
    ITEMIDLIST *folder = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &folder))) {
        DebugError(where, "%s", no_folder);
        return 0;
    }
    char path[MAX_PATH];
    // The length test leaves room for the terminator: a 20-character path needs size of at least
    // 21. The item list is freed on both outcomes before any return.
    bool ok = SHGetPathFromIDListA(folder, path) && std::strlen(path) < static_cast<size_t>(size);
    ILFree(folder);
    if (!ok) {
        DebugError(where, "%s", no_path);
        return 0;
    }
    EngSafeStrcpy(buffer, path, static_cast<unsigned>(size));
    return 1;
}

// Appends "\" and name to the path in buffer; false when it would not fit.
bool AppendFolder(char *buffer, int size, const char *name)
{
    size_t length = std::strlen(buffer);
    // The 1 is the backslash; the >= keeps a byte for the terminator. With size 10, "C:\a" (4)
    // plus "bc" (2) needs 7, fits, and gives "C:\a\bc".
    if (length + 1 + std::strlen(name) >= static_cast<size_t>(size))
        return false;
    buffer[length] = '\\';
    std::strcpy(buffer + length + 1, name);
    return true;
}

// Succeeds when the folder already exists, so calling it again for the same path is harmless.
char CreateFolderIfNeeded(const char *path, const char *where)
{
    if (EngFileDirectoryExists(path) || EngFileCreateDirectory(path, 1))
        return 1;
    DebugError(where, "Could not create dir <%s>", path);
    return 0;
}

} // namespace

char EngMiscIsDesktopPlatform()
{
    return 1;
}

// This program runs on the desktop; tests switch the tablet paths on here.
static char tablet_for_tests = 0;

char EngMiscIsTabletPlatform()
{
    return tablet_for_tests;
}

void EngMiscSetTabletPlatformForTests(char on)
{
    tablet_for_tests = on;
}

const char *EngMiscGetPlatformName()
{
    return "Windows";
}

void EngMainSetOrientation(int value)
{
    orientation = static_cast<_EngOrientation>(value);
}

int EngMainGetOrientation()
{
    return orientation;
}

char EngMainIsPortrait()
{
    return orientation == EO_PORTRAIT || orientation == EO_PORTRAIT_FLIPPED;
}

char EngMainIsLandscape()
{
    return orientation == EO_LANDSCAPE || orientation == EO_LANDSCAPE_FLIPPED;
}

// A non-negative layout is used as given. A negative one asks for the platform's default: 0 on the
// desktop, otherwise 1 or 2 for portrait or landscape, 3 or 4 on a tablet, and 0 when the
// orientation is neither.
int EngLayoutGetLayoutNumber(int layout)
{
    if (layout >= 0)
        return layout;
    if (EngMiscIsDesktopPlatform())
        return 0;
    bool tablet = EngMiscIsTabletPlatform();
    if (EngMainIsPortrait())
        return tablet ? 3 : 1;
    if (EngMainIsLandscape())
        return tablet ? 4 : 2;
    return 0;
}

char EngLayoutIsNotNormalLayout(int layout)
{
    return EngLayoutGetLayoutNumber(layout) > 0;
}

void EngMiscRandSeed(unsigned seed)
{
    random_state = seed;
}

int EngMiscRand()
{
    // The state wraps modulo 2^32 as unsigned arithmetic, so the sequence is fully fixed by the
    // seed given to EngMiscRandSeed.
    random_state = random_state * 1103515245u + 12345u;
    // Keeps bits 16 to 30 of the state, giving 0 to 32767. From seed 1 the first draw is
    // 1103527590 / 65536 = 16838.
    return static_cast<int>((random_state / 65536u) % 32768u);
}

float EngMiscRandFloat(float max, char random_sign)
{
    // The step shrinks with the size of max so a draw keeps about four significant digits: max 5
    // takes step 0.001, n 5000, and a result of 0 to 4.999; max 250 takes step 1 and whole numbers
    // only.
    float m = std::fabs(max);
    // The steps are double constants: a max of 0.000001f is a hair below
    // 0.000001, so its count truncates to 0.
    double step;
    if (m < 0.01f)
        step = 0.000001;
    else if (m < 0.1f)
        step = 0.00001;
    else if (m < 1.0f)
        step = 0.0001;
    else if (m < 10.0f)
        step = 0.001;
    else if (m < 100.0f)
        step = 0.01;
    else
        step = 1.0;
    // Beyond INT_MAX steps the draw cannot reach further anyway; a max that
    // is not a number has no steps.
    int n = EngMathTruncateToInt(m / step);
    if (n <= 0)
        return 0.0f;
    // The result lies in [0, max) in whole steps; the check after it only logs and still returns
    // r.
    float r = static_cast<float>(EngMiscRand() % n * step);
    if (r < 0.0f || r >= m)
        DebugError("EngMiscRandFloat", "Function not working properly");
    if (random_sign && EngMiscRand() % 2 == 0)
        r = -r;
    return r;
}

float EngMiscRandFloatFromDouble(double max, char random_sign)
{
    // Narrowed to float first, so the draw carries float precision only.
    return EngMiscRandFloat(static_cast<float>(max), random_sign);
}

char EngMiscRandChance(int n)
{
    if (n <= 0)
        return 0;
    // True unless the draw is a multiple of n + 1, so about n chances in n + 1: n of 1 is a coin
    // flip, n of 3 is three in four. The widening keeps n + 1 from overflowing at INT_MAX.
    return EngMiscRand() % (static_cast<long long>(n) + 1) != 0;
}

char EngMiscRandOneIn(int n)
{
    // A value of 1, 0 or a negative n counts as certain.
    if (n <= 1)
        return 1;
    return EngMiscRand() % n == 0;
}

float EngMiscRandFloatInRange(float min, float max, char random_sign)
{
    // An empty or inverted range returns min, negated on a coin flip when random_sign is set.
    if (max <= min)
        return random_sign && !EngMiscRandChance(1) ? -min : min;
    // The result lies in [min, max); the sign flip, when asked for, is applied to the whole value,
    // not to its offset.
    float value = min + EngMiscRandFloat(max - min, 0);
    return random_sign && EngMiscRandChance(1) ? -value : value;
}

double EngMiscRandDoubleInRange(double min, double max, char random_sign)
{
    if (max <= min)
        return random_sign && !EngMiscRandChance(1) ? -min : min;
    // The span is drawn as a float, so a wide double range still gets only float steps.
    double value = min + EngMiscRandFloat(static_cast<float>(max - min), 0);
    return random_sign && EngMiscRandChance(1) ? -value : value;
}

int EngMiscRandIntInRange(int min, int max, char random_sign)
{
    if (max <= min)
        return random_sign && !EngMiscRandChance(1) ? -min : min;
    // Taken in long long so max - min cannot overflow for extreme ints.
    long long range = static_cast<long long>(max) - min;
    // Gives min up to max - 1: min 3 and max 7 give range 4 and values 3 to 6.
    int value = static_cast<int>(min + EngMiscRand() % range);
    return random_sign && EngMiscRandChance(1) ? -value : value;
}

char EngMiscAreFloatsNearlyEqual(float a, float b)
{
    if (a == b)
        return 1;
    // The difference is relative to b, or to a when b is zero: 1000 and 1000.5 differ by about
    // 0.0005 and so count as equal; any nonzero value against 0 gives 1 and does not.
    float difference = b != 0.0f ? (b - a) / b : (b - a) / a;
    return std::fabs(difference) < 0.001f;
}

void EngMiscClampFloat(float *value, float min, float max)
{
    if (!value)
        return;
    if (*value < min)
        *value = min;
    if (*value > max)
        *value = max;
}

// Moves by step and clamps any overshoot to the target, returning 1 once the target is reached;
// 0.9 towards 1 by 0.25 lands on 1 and returns 1. A null pointer also returns 1.
char EngMiscMoveFloatTowards(float *value, float target, float step)
{
    if (!value || *value == target)
        return 1;
    if (*value < target) {
        *value += step;
        if (*value > target) {
            *value = target;
            return 1;
        }
    } else {
        *value -= step;
        if (*value < target) {
            *value = target;
            return 1;
        }
    }
    return *value == target;
}

// Fires once program time reaches *next_time and schedules the next firing one period after now,
// not after the old deadline, so missed periods are not made up. A next time of 0 fires on the
// first call.
char EngMiscCheckRepeatTimer(double *next_time, double period)
{
    double now = eng_main_program_time;
    if (!next_time || now < *next_time)
        return 0;
    *next_time = now + period;
    return 1;
}

// A pulse from 0 to 1 and back: the result equals (1 - cos(phase)) / 2, so 0 at phase 0, 1 at pi
// and 0 again at 2 pi. The phase runs up to 4 pi, two pulses, before it wraps.
float EngMiscUpdateThrob(float *phase, float speed, char *cycle_done)
{
    if (cycle_done)
        *cycle_done = 0;
    if (!phase)
        return 0.0f;
    float old_phase = *phase;
    *phase += 2.0f * speed;
    bool wrapped = false;
    if (*phase >= THROB_WRAP) {
        *phase -= THROB_WRAP;
        wrapped = true;
    } else if (*phase < -PI / 2.0f) {
        *phase += THROB_WRAP;
        wrapped = true;
    }
    if (cycle_done) {
        *cycle_done = wrapped || *phase < old_phase || (old_phase < 2.0f * PI && *phase >= 2.0f * PI);
    }
    return (std::sin(*phase + 3.0f * PI / 2.0f) + 1.0f) / 2.0f;
}

char EngMiscRemoveAnyNewLinesFromEndOfString(char *text)
{
    if (!text || !text[0])
        return 0;
    size_t length = std::strlen(text);
    // Strips every trailing CR and LF in any mix, so "a\r\n\n" becomes "a"; an empty input returns
    // 0 and a trimmed-to-empty one returns 1.
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n'))
        text[--length] = 0;
    return 1;
}

char EngMiscRemoveAnySpacesFromStartOrEndOfString(char *text)
{
    const char *where = "EngMiscRemoveAnySpacesFromStartOrEndOfString";
    if (!text || !text[0])
        return 0;
    size_t length = std::strlen(text);
    // A heap copy holds the trimmed text so the move back to the start of text never reads bytes
    // it has already overwritten. Failing to get memory returns 0 and leaves text as it was.
    char *copy = static_cast<char *>(EngMalloc(static_cast<unsigned>(length + 1), where, 0));
    if (!copy)
        return 0;
    size_t start = 0;
    while (start < length && IsBlankOrTab(text[start]))
        start++;
    // end stops at start, so an all-blank string becomes empty: "  ab \t" gives start 2, end 4 and
    // "ab".
    size_t end = length;
    while (end > start && IsBlankOrTab(text[end - 1]))
        end--;
    std::memcpy(copy, text + start, end - start);
    copy[end - start] = 0;
    std::memcpy(text, copy, end - start + 1);
    EngFree(copy, 0, where);
    return 1;
}

char EngMiscIsCharAlphanumeric(char c, char allow_space, char allow_full_stop, char allow_comma, char allow_hyphen)
{
    // ASCII letters and digits only; accented 1252 characters are rejected.
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return 1;
    return (allow_space && c == ' ') || (allow_full_stop && c == '.') || (allow_comma && c == ',') ||
           (allow_hyphen && c == '-');
}

char EngMiscIsStringAlphanumeric(const char *text, char allow_space, char allow_full_stop, char allow_comma,
                                 char allow_hyphen)
{
    // An empty or null string is not alphanumeric, even though it contains no bad character.
    if (!text || !text[0])
        return 0;
    for (const char *p = text; *p; p++)
        if (!EngMiscIsCharAlphanumeric(*p, allow_space, allow_full_stop, allow_comma, allow_hyphen))
            return 0;
    return 1;
}

void EngMiscConvertStringToUpperCase(char *text)
{
    if (!text)
        return;
    for (char *p = text; *p; p++)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
}

const char *EngMiscGetExtensionFromFilename(const char *name)
{
    const char *where = "EngMiscGetExtensionFromFilename";
    if (!name || !name[0]) {
        DebugError(where, "No filename.");
        return nullptr;
    }
    // The last dot wins, so "a.b.png" gives "png". A name starting with its only dot, or ending in
    // a dot, has no extension. The result points into name and lives as long as it does.
    const char *dot = std::strrchr(name, '.');
    if (!dot || dot == name || !dot[1]) {
        DebugError(where, "No extension in [%s].", name);
        return nullptr;
    }
    return dot + 1;
}

void EngMiscGetLocalTime_PC(_EngMiscDateAndTime *now)
{
    if (!now) {
        DebugErrorCode("EngMiscGetLocalTime_PC", 'BAPA');
        return;
    }
    SYSTEMTIME local;
    // Local time, not UTC; the fields are copied one by one into the narrower date types.
    GetLocalTime(&local);
    now->date.year = local.wYear;
    now->date.month = static_cast<char>(local.wMonth);
    now->date.day = static_cast<char>(local.wDay);
    now->hour = local.wHour;
    now->minute = static_cast<char>(local.wMinute);
    now->second = static_cast<char>(local.wSecond);
}

void EngMiscGetCurrentDate(_EngMiscDate *date)
{
    if (!date) {
        DebugErrorCode("EngMiscGetCurrentDate", 'BAPA');
        return;
    }
    _EngMiscDateAndTime now;
    EngMiscGetLocalTime_PC(&now);
    *date = now.date;
}

void EngMiscGetCurrentTime(_EngMiscDateAndTime *time)
{
    if (!time) {
        DebugErrorCode("EngMiscGetCurrentTime", 'BAPA');
        return;
    }
    _EngMiscDateAndTime now;
    EngMiscGetLocalTime_PC(&now);
    // Only the time of day is written; the caller's date fields are left untouched.
    time->hour = now.hour;
    time->minute = now.minute;
    time->second = now.second;
}

void EngMiscGetCurrentDateAndTime(_EngMiscDateAndTime *date_and_time)
{
    if (!date_and_time) {
        DebugErrorCode("EngMiscGetCurrentDateAndTime", 'BAPA');
        return;
    }
    EngMiscGetLocalTime_PC(date_and_time);
}

int EngMiscGetNumberOfDaysInMonth(char month, unsigned year)
{
    switch (month) {
    case 2: {
        // Gregorian rule: 1900 is not a leap year, 2000 is.
        bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    default:
        // Any month outside 1 to 12 logs and gives 0 days.
        DebugError("EngMiscGetNumberOfDaysInMonth", "Invalid month %d", month);
        return 0;
    }
}

int EngMiscGetNumberOfDaysInMonthForDate(const _EngMiscDate *date)
{
    if (!date)
        return 0;
    return EngMiscGetNumberOfDaysInMonth(date->month, static_cast<unsigned>(date->year));
}

int EngMiscGetDayOfYearForDate(const _EngMiscDate *date)
{
    const char *where = "EngMiscGetDayOfYearForDate";
    if (!date) {
        DebugError(where, "No date.");
        return 0;
    }
    if (date->month < 1 || date->month > 12) {
        DebugError(where, "Invalid month %d.", date->month);
        return 0;
    }
    // The day itself is not checked. March 1 in a leap year gives 31 + 29 + 1 = 61.
    int day = date->day;
    for (char month = 1; month < date->month; month++)
        day += EngMiscGetNumberOfDaysInMonth(month, static_cast<unsigned>(date->year));
    return day;
}

void EngMiscGetPreviousDay(_EngMiscDate *date)
{
    const char *where = "EngMiscGetPreviousDay";
    if (!date) {
        DebugErrorCode(where, 'BAPA');
        return;
    }
    if (date->month < 1 || date->month > 12 || date->day < 1 || date->day > 31) {
        DebugError(where, "Invalid date %04d:%02d:%02d", date->year, date->month, date->day);
        return;
    }
    if (date->day > 1) {
        date->day--;
        return;
    }
    // The day is 1 here, so the date moves to the last day of the month before, whose length
    // depends on which month that is.
    switch (date->month) {
    case 1:
        date->year--;
        date->month = 12;
        date->day = 31;
        break;
    // February's length follows the year's leap rule: March 1 of 2024 becomes February 29.
    case 3:
        date->month = 2;
        date->day = static_cast<char>(EngMiscGetNumberOfDaysInMonth(2, static_cast<unsigned>(date->year)));
        break;
    // The month before each of these has 30 days; the default case covers months whose predecessor
    // has 31.
    case 5:
    case 7:
    case 10:
    case 12:
        date->month--;
        date->day = 30;
        break;
    default:
        date->month--;
        date->day = 31;
        break;
    }
}

// Compares year, then month, then day; equal dates give 0.
char EngMiscIsDateLaterThan(_EngMiscDate date, _EngMiscDate other)
{
    if (date.year != other.year)
        return date.year > other.year;
    if (date.month != other.month)
        return date.month > other.month;
    return date.day > other.day;
}

unsigned EngMiscGetDaysFromDate(const _EngMiscDate *date)
{
    if (!date) {
        DebugErrorCode("EngMiscGetDaysFromDate", 'BAPA');
        return 0;
    }
    // Every year is counted as 366 days, so the result orders dates correctly, and differences are
    // exact only within one year.
    return static_cast<unsigned>(EngMiscGetDayOfYearForDate(date)) + 366u * static_cast<unsigned>(date->year);
}

unsigned EngMiscGetMinutesFromDateAndTime(const _EngMiscDateAndTime *date_and_time)
{
    if (!date_and_time) {
        DebugErrorCode("EngMiscGetMinutesFromDateAndTime", 'BAPA');
        return 0;
    }
    unsigned days = EngMiscGetDaysFromDate(&date_and_time->date);
    // Seconds are dropped; the result is a key that grows with time, built on the 366-day year of
    // EngMiscGetDaysFromDate.
    return static_cast<unsigned>(date_and_time->minute) +
           60u * (static_cast<unsigned>(date_and_time->hour) + 24u * days);
}

char EngMiscIsDateValid(const _EngMiscDate *date, char report)
{
    const char *where = "EngMiscIsDateValid";
    if (!date) {
        if (report)
            DebugErrorCode(where, 'BAPA');
        return 0;
    }
    // Years before 1900 are rejected.
    if (date->year <= 1899) {
        if (report)
            DebugError(where, "Invalid year %d.", date->year);
        return 0;
    }
    if (date->month < 1 || date->month > 12) {
        if (report)
            DebugError(where, "Invalid month %d.", date->month);
        return 0;
    }
    int days = EngMiscGetNumberOfDaysInMonth(date->month, static_cast<unsigned>(date->year));
    if (date->day < 1 || date->day > days) {
        if (report)
            DebugError(where, "Invalid day %d (%d).", date->day, days);
        return 0;
    }
    return 1;
}

void EngMiscInitTimer_PC()
{
    int64_t frequency = 0;
    // Without a counter, or with a zero frequency, the clock falls back to the tick count.
    program_clock.have_counter = QueryPerformanceFrequency(&frequency) && frequency > 0;
    program_clock.frequency = frequency;
    if (program_clock.have_counter)
        QueryPerformanceCounter(&program_clock.start);
}

double EngMiscGetTime_PC()
{
    if (program_clock.have_counter) {
        int64_t count = 0;
        QueryPerformanceCounter(&count);
        // Seconds since EngMiscInitTimer_PC ran.
        return static_cast<double>(count - program_clock.start) / static_cast<double>(program_clock.frequency);
    }
    // Seconds since the system started, not since the program did, so this fallback has a
    // different origin from the counter.
    return static_cast<double>(GetTickCount()) / 1000.0;
}

void EngMiscWait(double seconds)
{
    if (seconds <= 0)
        return;
    double end = EngMainUpdateProgramTime() + seconds;
    // Program time is refreshed on every pass, so the wait ends within about 10 ms after the
    // deadline.
    while (EngMainUpdateProgramTime() < end)
        Sleep(10);
}

void EngMiscSleep(double seconds)
{
    if (seconds <= 0)
        return;
    // Truncated to whole milliseconds: 0.0005 seconds sleeps 0 ms.
    Sleep(static_cast<DWORD>(seconds * 1000));
}

// Only the player's keys and clicks are dropped, those meant for the screen
// below a box. Every other message stays queued in its order, to be handled
// once the box is answered: the window's own (its size, its activation, its
// close), and those the program posts itself (the computer's sleep and
// wake, a song's news), whose loss would leave the program asleep for good.
void EngMiscDiscardWindowMessages_PC(double max_seconds)
{
    double end = EngMainUpdateProgramTime() + max_seconds;
    MSG msg;
    // Ends as soon as no key or mouse message is left, so max_seconds only caps a queue that keeps
    // refilling.
    while (EngMainUpdateProgramTime() < end && (PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
                                                PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))) {
    }
}

// Replaces any popup already waiting; a null title or text is passed on to EngSafeStrcpy as it
// stands.
void EngMiscSetPopupToShowAfterExit(_EngMiscPopupType type, const char *title, const char *text)
{
    std::lock_guard<std::mutex> lock(stored_popup_mutex);
    stored_popup.type = type;
    EngSafeStrcpy(stored_popup.title, title, sizeof(stored_popup.title));
    EngSafeStrcpy(stored_popup.text, text, sizeof(stored_popup.text));
}

char EngMiscIsPopupSetToShowAfterExit()
{
    std::lock_guard<std::mutex> lock(stored_popup_mutex);
    return stored_popup.type != EMPT_NONE;
}

char EngMiscShowPopupMessage(_EngMiscPopupType type, const char *title, const char *text)
{
    // With no type and no texts, the popup stored earlier is the one shown.
    if (type != EMPT_NONE || title || text)
        EngMiscSetPopupToShowAfterExit(type, title, text);
    // No box is shown over the graphics device: the program closes down
    // first. When it cannot (full screen), the box waits for the close-down
    // after the main loop.
    if (eng_device && eng_device->IsCreated()) {
        StoredPopup popup = CopyStoredPopup();
        DebugError("EngMiscShowPopupMessage", "POPUP: No device <%s> <%s>", popup.title, popup.text);
        // A 0 means the close-down could not leave the device gone, or one was already running;
        // the popup stays stored for after the main loop and the caller learns nothing was shown.
        if (!EngMiscExitProgramNow(1))
            return 0;
    }
    // The box is shown without the lock held: it waits for the user.
    StoredPopup popup = CopyStoredPopup();
    EngMiscShowPopupMessage_PC(popup.type, popup.title, popup.text);
    std::lock_guard<std::mutex> lock(stored_popup_mutex);
    // Cleared only once the box has been answered, so a popup stored meanwhile by another thread
    // is marked as shown too.
    stored_popup.type = EMPT_NONE;
    return 1;
}

void EngMiscShowPopupMessage_PC(_EngMiscPopupType type, const char *title, const char *text)
{
    // Without a display the box cannot be shown; the log keeps the text.
    if (PlatformIsDisplayLost())
        return;
    if (eng_misc_main_window_created) {
        EngMiscDiscardWindowMessages_PC(2.0);
        // ShowCursor keeps a display counter, so several calls are made to raise it far enough for
        // the cursor to appear.
        for (int i = 0; i < 4; i++)
            ShowCursor(TRUE);
    }
    // Types other than error and warning get a plain box with no icon.
    UINT icon = 0;
    if (type == EMPT_ERROR)
        icon = MB_ICONERROR;
    else if (type == EMPT_WARNING)
        icon = MB_ICONWARNING;
    MessageBoxA(nullptr, text, title, MB_OK | icon);
}

// Set while EngMiscExitProgramNow closes the program down. The close-down
// runs the program's exit hooks (its exit save among them); a popup or an
// exit asked for from inside them must not start a second close-down under
// the first, which would free the program while its hooks still run.
static bool exiting_program = false;

char EngMiscExitProgramNow(char return_to_caller)
{
    // Returns 0 at once, so a nested caller sees the same answer as one that must wait.
    if (exiting_program) {
        DebugError("EngMiscExitProgramNow", "Already exiting.");
        return 0;
    }
    exiting_program = true;
    if (eng_device) {
        // The window goes before the program's close-down, taking the device with it.
        if (eng_main_window)
            eng_main_window->Destroy();
        else
            DebugError("EngMiscExitProgramNow", "Device created but no window created");
    }
    DebugInfoWithName("EngMiscExitProgramNow", "Exiting main program.");
    if (eng_main_program)
        eng_main_program->CloseDown(1);
    exiting_program = false;
    if (return_to_caller)
        return (eng_device && !eng_screen_windowed) ? 0 : 1;

    // Let the queue drain for a moment so the desktop sees the window go.
    double end = EngMainUpdateProgramTime() + 4.0;
    MSG msg;
    // Stops early when the queue is empty or a WM_QUIT arrives; each handled message is followed
    // by a 10 ms sleep.
    while (EngMainUpdateProgramTime() < end && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT)
        EngMiscSleep(0.01);
    std::exit(0);
}

void EngMiscQuitMainLoop()
{
    // Only asks the main loop to end; the close-down itself runs later, on the loop's own path.
    if (eng_main_program)
        eng_main_program->SetExitFlag();
}

void EngMiscRenderFrameNow(char render, char)
{
    if (!render || !eng_main_program)
        return;
    // As the main loop draws a frame: the game's cursor goes on top, before
    // the swap, so a popup's own loop shows it too.
    eng_main_program->RenderCB();
    // The program is checked again because the render callback may have ended it.
    if (eng_main_program && eng_main_program->GetWindow())
        eng_main_program->GetWindow()->DrawTextureCursor_PC();
    if (eng_device)
        eng_device->SwapBuffers();
}

char EngMiscGetDesktopArea(int *left, int *top, int *width, int *height, char work_area)
{
    return EngMiscGetDesktopArea_PC(left, top, width, height, work_area);
}

char EngMiscGetDesktopArea_PC(int *left, int *top, int *width, int *height, char work_area)
{
    RECT area = {};
    // The work area excludes taskbars; it is used only when asked for and when it comes back
    // non-empty.
    bool known = work_area && SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0) && area.right > area.left &&
                 area.bottom > area.top;
    if (!known) {
        // The fallback is the primary screen's full size at origin 0, 0.
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        known = area.right > 0 && area.bottom > 0;
    }
    // Without a display nothing is known: the outputs are left as they
    // were, and the caller keeps what it had.
    if (!known)
        return 0;
    // Each output is optional; a null pointer just skips that value.
    if (left)
        *left = static_cast<int>(area.left);
    if (top)
        *top = static_cast<int>(area.top);
    if (width)
        *width = static_cast<int>(area.right - area.left);
    if (height)
        *height = static_cast<int>(area.bottom - area.top);
    return 1;
}

char EngMiscGetDesktopDirectory(char *buffer, int size)
{
    return EngMiscGetDesktopDirectory_PC(buffer, size);
}

char EngMiscGetDesktopDirectory_PC(char *buffer, int size)
{
    return GetSpecialFolder(CSIDL_DESKTOPDIRECTORY, buffer, size, "EngMiscGetDesktopDirectory_PC",
                            "Could not get desktop directory", "Could not get desktop path");
}

char EngMiscGetUserApplicationDataDirectory(char *buffer, int size)
{
    return EngMiscGetUserApplicationDataDirectory_PC(buffer, size);
}

char EngMiscGetUserApplicationDataDirectory_PC(char *buffer, int size)
{
    return GetSpecialFolder(CSIDL_APPDATA, buffer, size, "EngMiscGetUserApplicationDataDirectory_PC",
                            "Could not get app data directory", "Could not get app data path");
}

char EngMiscGetUserApplicationDataFolderPath(const char *sub, char *buffer, int size)
{
    if (!sub) {
        DebugErrorCode("EngMiscGetUserApplicationDataFolderPath", 'BAPA');
        return 0;
    }
    // The folder gets the room that sub and its separator leave.
    long long room = static_cast<long long>(size) - static_cast<long long>(std::strlen(sub)) - 1;
    if (room <= 0 || !EngMiscGetUserApplicationDataDirectory(buffer, static_cast<int>(room)))
        return 0;
    return AppendFolder(buffer, size, sub);
}

char EngMiscCreateUserApplicationDataSubDirectoryIfNeeded(const char *sub, char *buffer, int size)
{
    // The first folder level is created before the second is appended, so both exist on success;
    // buffer then holds the full path.
    if (!EngMiscGetUserApplicationDataFolderPath(sub, buffer, size))
        return 0;
    return CreateFolderIfNeeded(buffer, "EngMiscCreateUserApplicationDataSubDirectoryIfNeeded");
}

char EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded(const char *sub, const char *sub_sub, char *buffer,
                                                            int size)
{
    const char *where = "EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded";
    if (!sub_sub) {
        DebugErrorCode(where, 'BAPA');
        return 0;
    }
    if (!EngMiscCreateUserApplicationDataSubDirectoryIfNeeded(sub, buffer, size))
        return 0;
    if (!AppendFolder(buffer, size, sub_sub)) {
        DebugError(where, "Path too long <%s> + <%s>", buffer, sub_sub);
        return 0;
    }
    return CreateFolderIfNeeded(buffer, where);
}

char EngMiscGetDefaultUsersName(char *buffer, int size)
{
    return EngMiscGetDefaultUsersName_PC(buffer, size);
}

char EngMiscGetDefaultUsersName_PC(char *buffer, int size)
{
    const char *where = "EngMiscGetDefaultUsersName_PC";
    if (!buffer || size <= 0) {
        DebugErrorCode(where, 'BAPA');
        return 0;
    }
    // In and out: the buffer's size goes in, the name's length comes back; a buffer too small for
    // the name fails and is emptied.
    DWORD length = static_cast<DWORD>(size);
    if (!GetUserNameA(buffer, &length)) {
        DebugError(where, "Could not get user name.");
        buffer[0] = 0;
        return 0;
    }
    return 1;
}

// The text pointer is kept, not copied, so it must outlive this object. Each 1252 byte maps to one
// wide character, the terminator included; with no_conversion, or an empty or null text, no wide
// copy is made.
EngUnicode::EngUnicode(const char *text, char no_conversion)
    : m_wide(nullptr), m_no_conversion(no_conversion != 0), m_text(text)
{
    if (!text || !text[0] || m_no_conversion)
        return;
    size_t length = std::strlen(text);
    m_wide = static_cast<wchar_t *>(
        EngMalloc(static_cast<unsigned>((length + 1) * sizeof(wchar_t)), "EngUnicode::EngUnicode", 0));
    if (!m_wide) {
        DebugError("EngUnicode::EngUnicode", "No memory (A2U)");
        return;
    }
    for (size_t i = 0; i <= length; i++)
        m_wide[i] = static_cast<wchar_t>(PlatformCp1252ToUnicode(static_cast<unsigned char>(text[i])));
}

EngUnicode::~EngUnicode()
{
    EngFree(m_wide, 0, "EngUnicode::~EngUnicode");
}

const char *EngUnicode::GetAsciiString(char allow_missing, char report) const
{
    const char *where = "EngUnicode::GetAsciiString";
    // In this mode the pointer is returned as it stands, even when empty; a null one becomes ""
    // unless a missing string is allowed.
    if (m_no_conversion) {
        if (m_text || allow_missing)
            return m_text;
        if (report)
            DebugError(where, "No string (NCN)");
        return "";
    }
    // Otherwise an empty text counts as missing: null when allowed, else "" after the optional
    // report.
    if (m_text && m_text[0])
        return m_text;
    // No narrow copy is ever made here: every text arrives narrow.
    if (allow_missing)
        return nullptr;
    if (report)
        DebugError(where, "No string");
    return "";
}

const char *EngUnicode::GetString(char allow_missing, char report) const
{
    return GetAsciiString(allow_missing, report);
}
