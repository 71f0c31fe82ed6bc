/*
 * Drives the program object through its start, main loop and close-down on the virtual clock and
 * the recording device. Each RecordingProgram records the hooks it receives, its ticks and renders
 * and its inputs, and tests drain those lists with TakeHooks and TakeInputs between steps. The
 * tests cover several areas: how long a pass of DoConstantFrameRateTick waits and what ends the
 * wait early, the order of creation and release hooks, how failed creations are reported, forced
 * exits on and off the main thread, and suspend and resume. Signal handling runs in forked
 * children, which report back through exit codes and a pipe.
 */
#include "tests/engine/runtime/RuntimeTestSupport.h"
#include "platform/win32/Win32Input.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32Video.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class EngProgramTest : public RecordingProgramTest {
protected:

    void OpenWindow()
    {
        // Draining the creation hooks here means each test sees only the hooks its own steps
        // cause.
        ASSERT_EQ(program->CreateMainWindowAndDevice("Hive Watcher", "HiveWatcherClass", &parms), 1);
        program->TakeHooks();
        // The mouse rests at the client area's corner, where the window's
        // polling of a mouse outside it first looks: no move to report.
        POINT corner = {0, 0};
        ClientToScreen(program->GetWindow()->GetWindowHandle(), &corner);
        PlatformHeadlessSetMouse(corner.x, corner.y, 0);
    }
};

TEST_F(EngProgramTest, APassLastsASixtiethOfASecondUnlessTheWorkTakesLonger)
{
    OpenWindow();
    struct Case {
        int tick_ms;
        float frame_time;
    };
    // The wait sleeps whole milliseconds, so a short pass ends at 17 ms.
    for (const Case &c : {Case{5, 0.017f}, Case{0, 0.017f}, Case{40, 0.040f}}) {
        // tick_ms is the work one tick takes. With 5 or 0 ms the pass still lasts about 17 ms
        // (about 58.8 frames a second); a 40 ms tick outlasts the wait, so the pass takes 40 ms.
        program->tick_ms = c.tick_ms;
        ASSERT_EQ(program->DoConstantFrameRateTick(), 1);
        EXPECT_NEAR(eng_main_frame_time, c.frame_time, 0.0005f) << c.tick_ms << " ms tick";
        EXPECT_NEAR(eng_main_frames_per_second, 1.0f / c.frame_time, 1.0f);
    }
    EXPECT_EQ(program->ticks, 3);
    EXPECT_EQ(program->renders, 3);
}

// A screen started during start-up plans its steps on the program time: a
// reading left over from before the clock started (the machine's uptime)
// would put them hours away.
TEST(EngProgramClockTest, StartUpSeesTheProgramsOwnTime)
{
    ResetRuntimeForTest();
    class TimedProgram : public RecordingProgram {
    public:
        double time_at_init = -1;
        char InitCB(const char *) override
        {
            time_at_init = eng_main_program_time;
            return 1;
        }
    };
    TimedProgram timed;
    // A large leftover time is planted before Init. Init must restart the program clock so InitCB
    // reads less than one second.
    eng_main_program_time = 22487.8;
    ASSERT_EQ(timed.Init(nullptr, ""), 1);
    EXPECT_GE(timed.time_at_init, 0.0);
    EXPECT_LT(timed.time_at_init, 1.0);
    timed.CloseDown(1);
    VirtualClock::Remove();
}

// Without a display nothing of the program's own start runs: no settings
// dialog, no sound, no file. The start fails with one line, on the
// terminal and in the log, naming the display tried.
TEST(EngProgramDisplayTest, WithoutADisplayTheStartEndsBeforeTheProgramsOwn)
{
    ResetRuntimeForTest();
    class CountingProgram : public RecordingProgram {
    public:
        int inits = 0;
        char InitCB(const char *) override
        {
            inits++;
            return 1;
        }
    };
    const std::string unserved = UnservedXDisplay();
    ASSERT_FALSE(unserved.empty()) << "every display number is taken";
    // DISPLAY names a display no server answers, SDL_VIDEODRIVER is cleared and headless mode is
    // turned off, so Init really tries to open the display. Video is stopped and headless mode
    // restored before the checks.
    ScopedEnvironment display("DISPLAY", unserved);
    ScopedEnvironment driver("SDL_VIDEODRIVER", nullptr);
    PlatformSetHeadless(false);
    CountingProgram started;
    testing::internal::CaptureStderr();
    EXPECT_EQ(started.Init(nullptr, ""), 0);
    const std::string told = testing::internal::GetCapturedStderr();
    PlatformStopVideoForTests();
    PlatformSetHeadless(true);

    EXPECT_EQ(started.inits, 0);
    const std::string line = "Could not open the X display \"" + unserved + "\" (the program needs an X server)";
    EXPECT_EQ(told, "Hive Watcher: " + line + "\n");
    EXPECT_EQ(StoredLines(), std::vector<std::string>{ErrorLine("EngProgram::Init", line)});
    started.CloseDown(1);
    VirtualClock::Remove();
}

TEST_F(EngProgramTest, InputEndsTheWaitAtOnce)
{
    OpenWindow();
    program->tick_ms = 2;
    int64_t start_ms = VirtualClock::now_ns / 1000000;
    // after_sleep runs after each virtual sleep. At 6 ms it posts a key press, which must end the
    // wait so the pass lasts 6 ms.
    VirtualClock::after_sleep = [&](int64_t now_ms) {
        if (now_ms == start_ms + 6)
            PostMessageA(nullptr, WM_KEYDOWN, 'A', 0);
    };
    program->DoConstantFrameRateTick();
    EXPECT_NEAR(eng_main_frame_time, 0.006f, 0.0005f);
    EXPECT_EQ(program->TakeInputs(), (std::vector<RecordedInput>{{5, 'A', 0}}));

    // The wake is spent: the next pass waits its full time again.
    VirtualClock::after_sleep = nullptr;
    program->DoConstantFrameRateTick();
    EXPECT_NEAR(eng_main_frame_time, 0.017f, 0.0005f);
}

TEST_F(EngProgramTest, InputHandledByThePassItselfSkipsTheWait)
{
    OpenWindow();
    PostMessageA(nullptr, WM_LBUTTONDOWN, 0, 0);
    program->DoConstantFrameRateTick();
    // The input is handled in the pass's own pump, so the pass does not wait at all.
    EXPECT_FLOAT_EQ(eng_main_frame_time, 0.0f);
    EXPECT_EQ(program->TakeInputs(), (std::vector<RecordedInput>{{2, 0, 1}}));
}

TEST_F(EngProgramTest, OneMessageIsHandledAtEachStep)
{
    OpenWindow();
    // Three queued key releases: the pump at the start of a pass takes one,
    // and its input ends that pass's wait.
    for (int i = 0; i < 3; i++)
        PostMessageA(nullptr, WM_KEYUP, 'B', 0);
    // With no tick work, only the message pump and the wait shape each pass.
    program->tick_ms = 0;
    program->DoConstantFrameRateTick();
    EXPECT_EQ(program->TakeInputs().size(), 1u);
    program->DoConstantFrameRateTick();
    EXPECT_EQ(program->TakeInputs().size(), 1u);
}

TEST_F(EngProgramTest, NothingTicksOrRendersWhileMinimised)
{
    OpenWindow();
    EngWindow *window = program->GetWindow();
    ShowWindow(window->GetWindowHandle(), SW_MINIMIZE);
    program->DoConstantFrameRateTick();
    EXPECT_TRUE(window->IsMinimised());
    EXPECT_EQ(program->TakeHooks(), (std::vector<std::string>{"ActivatedCB(0)", "WindowMinimisedCB(1)"}));

    // While the window is minimised, each pass lasts 0.1 s and neither ticks nor renders.
    int ticks = program->ticks, renders = program->renders;
    for (int i = 0; i < 3; i++) {
        program->DoConstantFrameRateTick();
        EXPECT_NEAR(eng_main_frame_time, 0.1f, 0.0005f);
    }
    EXPECT_EQ(program->ticks, ticks);
    EXPECT_EQ(program->renders, renders);

    ShowWindow(window->GetWindowHandle(), SW_RESTORE);
    program->DoConstantFrameRateTick();
    EXPECT_FALSE(window->IsMinimised());
    EXPECT_EQ(program->ticks, ticks + 1);
    EXPECT_EQ(program->TakeHooks(), (std::vector<std::string>{"ActivatedCB(1)", "WindowMinimisedCB(0)"}));
}

TEST_F(EngProgramTest, TheDefaultRenderClearsAndTheFrameIsPresented)
{
    OpenWindow();
    D3D9RecordingReset();
    program->DoConstantFrameRateTick();
    // With no render of its own, the program's pass clears target and depth and then presents.
    EXPECT_EQ(D3D9RecordingGetCalls(), (std::vector<std::string>{"Clear 0 3 ff33664c 1 0", "Present"}));
}

TEST_F(EngProgramTest, CreationAndReleaseRunTheHooksInOrder)
{
    ASSERT_EQ(program->CreateMainWindowAndDevice("Hive Watcher", "HiveWatcherClass", &parms), 1);
    EXPECT_EQ(program->TakeHooks(),
              (std::vector<std::string>{"PreCreateWindowCB", "PreDeviceInitCB", "PreCreateGraphicsObjectsCB",
                                        "CreateGraphicsObjectsCB", "PostCreateGraphicsObjectsCB",
                                        "GraphicsObjectsCreatedCB", "PostDeviceInitCB"}));
    EXPECT_STREQ(parms.class_name, "HiveWatcherClass");
    EXPECT_EQ(eng_misc_main_window_created, 1);
    EXPECT_NE(eng_main_window, nullptr);
    EXPECT_NE(eng_device, nullptr);

    program->CloseDown(1);
    EXPECT_EQ(program->TakeHooks(),
              (std::vector<std::string>{"PreDestroyDeviceCB", "PreDestroyGraphicsObjectsCB",
                                        "DestroyGraphicsObjectsCB", "PostDestroyGraphicsObjectsCB",
                                        "PostDestroyDeviceCB", "ExitCB"}));
    EXPECT_EQ(eng_main_program, nullptr);
    EXPECT_EQ(eng_main_window, nullptr);
    EXPECT_EQ(eng_device, nullptr);
    EXPECT_EQ(D3D9GetLiveDeviceCount(), 0);
    EXPECT_EQ(program->GetWindow(), nullptr);
}

TEST_F(EngProgramTest, FailedCreationsAreReportedByTheirCallers)
{
    struct Case {
        char window_answer, device_answer, objects_answer;
        char result;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {0, 1, 1, 0,
         {" <ERROR>  ( EngWindow::Create )    PreCreateWindowCB() failed",
          " <ERROR>  ( EngProgram::CreateMainWindowAndDevice )    Could not create main window."}},
        // A negative answer has been dealt with by the program: no report.
        {-3, 1, 1, -3, {}},
        {1, 0, 1, 0,
         {" <ERROR>  ( EngWindow::CreateGraphicsDevice )    PreDeviceInitCB() failed",
          " <ERROR>  ( EngProgram::CreateMainWindowAndDevice )    Could not create graphics device."}},
        {1, 1, 0, 0,
         {" <ERROR>  ( EngWindow::DoCreateGraphicsDevice )    CreateGraphicsObjectsCB() failed",
          " <ERROR>  ( EngWindow::CreateGraphicsDevice )    DoCreateGraphicsDevice() failed",
          " <ERROR>  ( EngProgram::CreateMainWindowAndDevice )    Could not create graphics device."}},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh program and runtime by running the fixture's teardown and setup.
        TearDown();
        SetUp();
        program->pre_create_window_answer = c.window_answer;
        program->pre_device_init_answer = c.device_answer;
        program->create_graphics_objects_answer = c.objects_answer;
        testing::internal::CaptureStderr();
        EXPECT_EQ(program->CreateMainWindowAndDevice("Hive Watcher", "HiveWatcherClass", &parms), c.result);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(StoredLines(), c.reports);
        // The start's failure is told on the terminal too, in one line.
        const std::string last = c.reports.empty() ? "" : c.reports.back();
        // The terminal line is the program name plus the text after the last ")    " of the final
        // report; the + 5 skips ")" and the four spaces. For example, "...
        // CreateMainWindowAndDevice )    Could not create main window." is printed as "Hive
        // Watcher: Could not create main window.".
        EXPECT_EQ(told, last.empty() ? "" : "Hive Watcher: " + last.substr(last.rfind(")    ") + 5) + "\n");
        // Without a window the mark that one was made stays clear.
        EXPECT_EQ(eng_misc_main_window_created, c.window_answer > 0 ? 1 : 0);
    }
}

TEST_F(EngProgramTest, OnlyOneWindowAtATime)
{
    OpenWindow();
    EXPECT_EQ(program->CreateMainWindowAndDevice("Hive Watcher", "HiveWatcherClass", &parms), 0);
    char answer = 5;
    // While a window exists, CreateMainWindow returns nullptr and reports, whatever answer was
    // passed.
    EXPECT_EQ(program->CreateMainWindow("Second", &parms, &answer), nullptr);
    // Null parms are refused with their own report.
    EXPECT_EQ(program->CreateMainWindowAndDevice("Hive Watcher", "HiveWatcherClass", nullptr), 0);
    EXPECT_EQ(StoredLines(),
              (std::vector<std::string>{" <ERROR>  ( EngProgram::CreateMainWindowAndDevice )    Window already created.",
                                        " <ERROR>  ( EngProgram::CreateMainWindow )    Can only have one window at a time",
                                        " <ERROR>  ( EngProgram::CreateMainWindowAndDevice )    No window parms"}));
}

TEST_F(EngProgramTest, ClosingTheWindowEndsTheLoopAfterItsPass)
{
    OpenWindow();
    // The close is queued before the loop starts, so the loop ends without a tick and the window
    // handle is gone afterwards.
    PostMessageA(program->GetWindow()->GetWindowHandle(), WM_CLOSE, 0, 0);
    program->RunMainLoop();
    EXPECT_EQ(program->ticks, 0);
    EXPECT_TRUE(program->GetExitFlag());
    EXPECT_TRUE(WasStored(" :  QuitMainLoop@EngProgram > Exiting."));
    EXPECT_EQ(program->GetWindow()->GetWindowHandle(), nullptr);
    // The window's last position stays known after it is gone.
    int x = 0, y = 0;
    EXPECT_EQ(program->GetWindow()->GetWindowPos(&x, &y), 1);
    EXPECT_EQ(x, 440);
    EXPECT_EQ(y, 117);
}

TEST_F(EngProgramTest, ForceExitNowClosesTheWindowAndShowsTheStoredPopup)
{
    OpenWindow();
    program->ForceExitNow("Bad", "It broke", 0);
    EXPECT_EQ(program->TakeHooks(),
              (std::vector<std::string>{"PreDestroyDeviceCB", "PreDestroyGraphicsObjectsCB",
                                        "DestroyGraphicsObjectsCB", "PostDestroyGraphicsObjectsCB",
                                        "PostDestroyDeviceCB"}));
    EXPECT_EQ(eng_main_program, nullptr);
    EXPECT_EQ(eng_main_window, nullptr);
    ASSERT_EQ(TestHooks::message_boxes.size(), 1u);
    EXPECT_EQ(TestHooks::message_boxes[0].caption, "Bad");
    EXPECT_EQ(TestHooks::message_boxes[0].text, "It broke");
    EXPECT_EQ(TestHooks::message_boxes[0].type, MB_OK | MB_ICONERROR);
}

TEST_F(EngProgramTest, ForceExitNowOffTheMainThreadLeavesTheCloseDownToTheLoop)
{
    OpenWindow();
    // Off the main thread, ForceExitNow only sets the exit flag and reports. The window stays, and
    // the popup waits until the loop has ended and CloseDown runs on the main thread.
    pthread_t worker;
    pthread_create(
        &worker, nullptr,
        [](void *object) -> void * {
            static_cast<EngProgram *>(object)->ForceExitNow("Net", "Gone", 0);
            return nullptr;
        },
        program);
    pthread_join(worker, nullptr);
    EXPECT_TRUE(program->GetExitFlag());
    EXPECT_NE(program->GetWindow(), nullptr);
    EXPECT_TRUE(TestHooks::message_boxes.empty());
    EXPECT_TRUE(WasStored(" <ERROR>  ( EngProgram::ForceExitNow )    Not closing down as not the main thread"));

    program->RunMainLoop();
    program->CloseDown(1);
    ASSERT_EQ(TestHooks::message_boxes.size(), 1u);
    EXPECT_EQ(TestHooks::message_boxes[0].text, "Gone");
}

// Kept at namespace scope so the capture-free callback below can reach it.
int after_exit_calls = 0;

TEST_F(EngProgramTest, TheAfterExitCallbackRunsInsteadOfThePopup)
{
    OpenWindow();
    after_exit_calls = 0;
    // The popup is stored and marked to show after exit. Setting an after-exit callback makes
    // CloseDown call it once instead, so no box appears.
    EngMiscSetPopupToShowAfterExit(EMPT_INFO, "Title", "Text");
    program->ShowPopupAfterExiting();
    program->SetAfterExitCB([] { after_exit_calls++; });
    program->CloseDown(1);
    EXPECT_EQ(after_exit_calls, 1);
    EXPECT_TRUE(TestHooks::message_boxes.empty());
}

TEST_F(EngProgramTest, SuspendReleasesTheGraphicsObjectsAndResumeMakesThemAgain)
{
    OpenWindow();
    EngWindow *window = program->GetWindow();
    // The suspend's handling advances the virtual clock by exactly 3 s. Until the resume, a pass
    // neither ticks nor renders.
    int64_t before = VirtualClock::now_ns;
    PostMessageA(window->GetWindowHandle(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    PumpAll(window);
    EXPECT_EQ(VirtualClock::now_ns - before, 3000000000LL);
    program->DoConstantFrameRateTick();
    EXPECT_EQ(program->ticks, 0);
    EXPECT_EQ(program->renders, 0);
    PostMessageA(window->GetWindowHandle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    PumpAll(window);
    EXPECT_EQ(program->TakeHooks(),
              (std::vector<std::string>{"PreDestroyGraphicsObjectsCB", "DestroyGraphicsObjectsCB",
                                        "PostDestroyGraphicsObjectsCB", "ComputerSleepingCB(1)",
                                        "PreCreateGraphicsObjectsCB", "CreateGraphicsObjectsCB",
                                        "PostCreateGraphicsObjectsCB", "GraphicsObjectsCreatedCB",
                                        "ComputerSleepingCB(0)"}));
    program->DoConstantFrameRateTick();
    EXPECT_EQ(program->ticks, 1);
}

// The child runs the program's main loop and is interrupted, from outside
// or on a worker thread of its own. Either way the main loop closes the
// program down: the device goes with its hooks, no failure report appears,
// and the exit code is 0.
int close_down_pipe = -1;

class InterruptedProgram : public RecordingProgram {
public:
    void PostDestroyDeviceCB() override
    {
        // A failed write ends the child with code 7, so the parent's exit-code check catches it.
        if (write(close_down_pipe, "d", 1) != 1)
            _exit(7);
    }
};

// Each failure in the child ends it with its own code: 3 for any message box, 4 if the start
// fails, 5 if the ready byte can't be written. Reaching the code after RunMainLoop gives 6, so an
// exit code of 0 can only come from the close-down inside the loop.
void RunInterruptedChild(int ready_pipe, bool from_worker)
{
    ResetRuntimeForTest();
    VirtualClock::Remove();
    // Any message box here would be the failure report.
    PlatformSetMessageBoxHook([](const char *, const char *, UINT) -> int { _exit(3); });
    static InterruptedProgram program;
    _EngCreateWindowParms parms = WindowParms();
    if (program.Init(nullptr, "") != 1 ||
        program.CreateMainWindowAndDevice("Hive Watcher", "HiveWatcherClass", &parms) != 1)
        _exit(4);
    // In the worker case the child interrupts itself and no ready byte is sent. Otherwise the
    // parent sends SIGINT only after reading the ready byte, once the window and device exist.
    if (from_worker) {
        pthread_t worker;
        pthread_create(
            &worker, nullptr,
            [](void *) -> void * {
                raise(SIGINT);
                return nullptr;
            },
            nullptr);
    } else if (write(ready_pipe, "r", 1) != 1) {
        _exit(5);
    }
    program.RunMainLoop();
    _exit(6);
}

TEST(EngProgramSignalTest, AnInterruptClosesTheProgramQuietlyWithExitCodeZero)
{
    for (bool from_worker : {false, true}) {
        int ready[2], closed[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(closed), 0);
        // Set before the fork so the child inherits the write end through this global.
        close_down_pipe = closed[1];
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            RunInterruptedChild(ready[1], from_worker);
        // The parent closes its copy of the write end. Once the child is gone the read below then
        // returns either the child's byte or end-of-file, and can't block.
        close(closed[1]);
        if (!from_worker) {
            char byte = 0;
            ASSERT_EQ(read(ready[0], &byte, 1), 1);
            kill(child, SIGINT);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        char closed_down = 0;
        EXPECT_EQ(read(closed[0], &closed_down, 1), 1) << "worker: " << from_worker;
        EXPECT_EQ(closed_down, 'd');
        close(ready[0]);
        close(ready[1]);
        close(closed[0]);
        // A child ended by the signal itself fails here, with the signal's number.
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "worker: " << from_worker;
    }
}

// A close-down signalled while the start-up's own windows run (the
// updater, the settings dialog) is kept, not lost to the display's library
// nor fatal, and ends the program quietly as soon as InitCB returns.
class InterruptedAtStartProgram : public RecordingProgram {
public:
    char InitCB(const char *) override
    {
        // The child sends itself SIGTERM inside InitCB. It answers 1 when the program has recorded
        // the close-down, and 9 otherwise.
        kill(getpid(), SIGTERM);
        return IsCloseDownSignalled() ? 1 : 9;
    }
};

TEST(EngProgramSignalTest, ASignalDuringTheStartEndsTheProgramOnceInitCBReturns)
{
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ResetRuntimeForTest();
        VirtualClock::Remove();
        PlatformSetMessageBoxHook([](const char *, const char *, UINT) -> int { _exit(3); });
        static InterruptedAtStartProgram program;
        // Init must end the process with code 0. Returning from Init reaches _exit(6) and fails
        // the check.
        program.Init(nullptr, "");
        _exit(6);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
