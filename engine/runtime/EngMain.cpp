/*
 * Runs the program from the process's main function to its exit code: EngMainEntry moves into the
 * program's folder, joins the arguments into one command line and hands it to WinMain. WinMain
 * then goes in a fixed order: the game core creates and initialises the program object, the type
 * sizes are checked, the main window and device are made, the main loop runs, and the program
 * object is deleted. The global program pointer is shared state here: every step needs it, and
 * WinMain refuses to start while one already exists. The file also keeps a record of the main
 * thread, which EngMainCallExit uses to choose between ending the process and ending only its own
 * thread. It also maps window positions to the 640×480 virtual screen and reports failures to the
 * player.
 */
#include "engine/runtime/EngMain.h"
#include "engine/core/EngDebug.h"
#include "engine/core/EngFile.h"
#include "engine/core/EngMisc.h"
#include "engine/core/EngTypes.h"
#include "engine/runtime/EngMainServices.h"
#include "engine/runtime/EngProgram.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32Messages.h"
#include "platform/win32/Win32Shell.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>

EngProgram *eng_main_program = nullptr;
std::atomic<double> eng_main_program_time{0.0};

namespace {

const char ERROR_RUNNING_TITLE[] = "Error Running Program";

// The main thread: its handle is stored during static construction, before
// the entry function runs; the program object marks the record as set.
struct MainThreadRecord {
    pthread_t thread;
    std::atomic<bool> set;
    MainThreadRecord() : thread(pthread_self()), set(false) {}
};

MainThreadRecord main_thread;

// A message box the desktop could not show (its program missing) goes to the log.
void ReportMessageBoxNotShown(const char *text)
{
    DebugError("MessageBoxA", "%s", text);
}

} // namespace

int WinMain(HINSTANCE instance, HINSTANCE, char *command_line, int)
{
    if (eng_main_program) {
        DebugError("_WinMain@16", "eng_main_program already exists.");
        return -1;
    }

    int exit_code = 0;
    char answer = MainCreateAndInitMainProgram(instance, command_line, &exit_code);
    if (answer != 1) {
        // An exit code of 0 with a non-1 answer is a quiet stop, so no box is shown; the program
        // object is deleted in either case.
        if (exit_code != 0) {
            DebugError("_WinMain@16", "Init returned %d,  Exit %d.", answer, exit_code);
            EngMainReportPrematureTermination();
        }
        MainDeleteMainProgram(0);
        return exit_code;
    }
    if (!eng_main_program) {
        DebugError("_WinMain@16", "eng_main_program was not created.");
        EngMainReportPrematureTermination();
        MainDeleteMainProgram(0);
        return -1;
    }

    EngMainCheckInternals();

    char created = EngMainCreateMainWindowAndDevice();
    // A program that declined to open its window ends quietly, without clean-up.
    if (created < 0)
        return created;
    if (created == 0) {
        EngMainReportPrematureTermination();
        MainDeleteMainProgram(0);
        return -1;
    }

    eng_main_program->RunMainLoop();
    // An argument of 1 marks a run that reached its main loop, unlike the 0 passed on every
    // failure path.
    MainDeleteMainProgram(1);
    return 0;
}

int EngMainEntry(int argc, char **argv)
{
    // Data and the log live beside the program: find them there whatever
    // folder the program was started from, before anything opens a file.
    if (!PlatformEnterProgramFolder())
        DebugError("EngMainEntry", "Could not enter the program's folder (%s)", std::strerror(errno));
    PlatformSetMessageBoxReport(ReportMessageBoxNotShown);

    std::string command_line;
    // argv[0] is skipped, so with no arguments the command line is an empty string; for example,
    // "a b" followed by "c" gives "a b c".
    for (int i = 1; i < argc; i++) {
        if (i > 1)
            command_line += ' ';
        command_line += argv[i];
    }
    // The instance is null because the process never received one.
    return WinMain(nullptr, nullptr, &command_line[0], SW_SHOWNORMAL);
}

void EngMainCheckInternals()
{
    const char *where = "EngMainCheckInternals";
    DebugCheckFatal(sizeof(EngInt8) == 1, where, "sizeof(EngInt8) == 1");
    DebugCheckFatal(sizeof(EngUInt8) == 1, where, "sizeof(EngUInt8) == 1");
    DebugCheckFatal(sizeof(EngInt16) == 2, where, "sizeof(EngInt16) == 2");
    DebugCheckFatal(sizeof(EngUInt16) == 2, where, "sizeof(EngUInt16) == 2");
    DebugCheckFatal(sizeof(EngInt32) == 4, where, "sizeof(EngInt32) == 4");
    DebugCheckFatal(sizeof(EngUInt32) == 4, where, "sizeof(EngUInt32) == 4");
    // This fails on a platform whose plain char is unsigned.
    DebugCheckFatal(static_cast<char>(-1) < 0, where, "char is not signed.");
}

char EngMainCreateMainWindowAndDevice()
{
    if (!eng_main_program) {
        DebugError("EngMainCreateMainWindowAndDevice", "No main program");
        return 0;
    }
    return eng_main_program->CreateMainWindowAndDevice(MainGetProgramName(), MainGetWindowClassName(),
                                                       MainGetCreateWindowParms());
}

void EngMainReportPrematureTermination()
{
    // When this call answers zero, nothing is shown.
    if (!EngMiscExitProgramNow(1))
        return;

    const char *log_filename = DebugGetLogFilename();
    bool have_log = log_filename && log_filename[0] && EngFileExists(log_filename, 0);

    MSG msg;
    // Empties the message queue before the box appears.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // Each ShowCursor(TRUE) raises the display count by one, so the arrow shows after up to four
    // earlier hides.
    for (int i = 0; i < 4; i++)
        ShowCursor(TRUE);

    if (!have_log) {
        MessageBoxA(nullptr, "The program had to terminate prematurely. No error logs were generated.",
                    ERROR_RUNNING_TITLE, MB_OK | MB_ICONERROR);
        return;
    }
    int pressed = MessageBoxA(nullptr, "The program had to terminate prematurely.\n\nDo you wish to see the log file ?",
                              ERROR_RUNNING_TITLE, MB_YESNO | MB_ICONERROR);
    // ShellExecuteA with "open" opens the log in the desktop's program for that file type.
    if (pressed == IDYES)
        ShellExecuteA(nullptr, "open", log_filename, nullptr, "C:\\", SW_SHOWNORMAL);
}

void EngMainReportStartFailure(const char *where, const char *format, ...)
{
    char text[DEBUG_MESSAGE_SIZE];
    va_list args;
    va_start(args, format);
    // A message longer than DEBUG_MESSAGE_SIZE is cut short and stays terminated.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    DebugError(where, "%s", text);
    std::fprintf(stderr, "%s: %s\n", MainGetProgramName(), text);
}

void EngMainForceExit(const char *title, const char *text)
{
    if (eng_main_program)
        eng_main_program->ForceExitNow(title, text, 0);
}

char EngMainIsThisTheMainThread()
{
    // Until the program object marks the record, every thread counts as the main thread, so
    // EngMainCallExit ends the whole process.
    if (!main_thread.set) {
        DebugError("EngMainIsThisTheMainThread", "Main thread var not set");
        return 1;
    }
    // pthread_t must be compared with pthread_equal, not with ==.
    return pthread_equal(main_thread.thread, pthread_self()) ? 1 : 0;
}

void EngMainCallExit(int code)
{
    DebugInfoWithName("?EngMainCallExit@@YAXH@Z", "Exiting.");
    if (EngMainIsThisTheMainThread())
        std::exit(code);
    DebugInfo("Exiting thread...");
    pthread_exit(nullptr);
}

double EngMainUpdateProgramTime()
{
    double now = EngMainGetTime();
    // Stored atomically because other threads read the program time.
    eng_main_program_time = now;
    return now;
}

double EngMainGetTime()
{
    return EngMiscGetTime_PC();
}

char EngMainConvertWindowPosToVirtualPos(float x, float y, float *vx, float *vy)
{
    // Before a positive screen size is known, both outputs are left untouched.
    if (eng_screen_width <= 0 || eng_screen_height <= 0)
        return 0;
    // For example, in a 1280×960 window, x = 640 maps to 640 × 640 / 1280 = 320.
    if (vx)
        *vx = x * 640.0f / eng_screen_width;
    if (vy)
        *vy = y * 480.0f / eng_screen_height;
    return 1;
}

void EngMainSetupMainThread()
{
    // A second program object constructed without the test reset stops here.
    DebugCheckFatal(!main_thread.set, "EngMainSetupMainThread", "Main thread already setup");
    main_thread.thread = pthread_self();
    main_thread.set = true;
}

void EngMainResetMainThreadForTests()
{
    main_thread.thread = pthread_self();
    main_thread.set = false;
}
