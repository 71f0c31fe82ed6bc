// Start-up shared by every test program: each runs in a private temporary
// folder that is also its home, data and temporary folder, with no bus and
// no accessibility bridge, and with the desktop's message boxes and shell
// replaced by recording hooks.
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

// Memory tests ask for more than this on purpose and expect null back.
// The leak checker of this clang misreads a block of dynamic thread storage
// that glibc placed 16 bytes into a page (it takes the bytes before it for
// a header) and crashes scanning the bogus range at exit, after every test
// passed; where the heap puts the block differs with the environment, so
// one test program crashes under CTest and not from a shell. Not following
// that storage through __tls_get_addr leaves it to be found as the heap
// block it is, through the thread's own vector of it, which is scanned.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=2048:intercept_tls_get_addr=0";
}

// Starting SDL's video subsystem leaves one global block of libdbus behind
// for the life of the process, and GTK (the native windows) keeps its font
// configuration and type tables for the life of the process too; SDL's
// sound-server driver never lets go of the server library's records of the
// requests it makes (its look-ups of the server's devices). They are not
// ours to free.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libpulse.so\n"
           "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n";
}

// The sound server's client libraries hand their buffers between threads
// (SDL's device thread and its thread that watches for devices each run
// one) through lock-free lists and shared memory, whose atomics the thread
// checker cannot see in those uninstrumented libraries: it would take their
// own copies (memcpy, recvmsg called from them) for races. Only the calls
// they make themselves are left out.
extern "C" const char *__tsan_default_suppressions()
{
    return "called_from_lib:libpulse.so\n"
           "called_from_lib:libpulsecommon\n";
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);

    char folder[] = "/tmp/hw-test-XXXXXX";
    if (!mkdtemp(folder))
        return 2;
    std::string data = std::string(folder) + "/data";
    std::filesystem::create_directories(data);
    setenv("HOME", folder, 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    // GoogleTest's TempDir(), else /tmp, which other runs and users share.
    setenv("TEST_TMPDIR", folder, 1);
    // The toolkits in this program (SDL, GTK, GIO) and every program it
    // starts inherit these: no bus of the user's or the machine's, none
    // started for them, and no accessibility bus, which GTK's bridge would
    // have the session bus start and leave running.
    setenv("DBUS_SESSION_BUS_ADDRESS", NO_BUS_ADDRESS, 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", NO_BUS_ADDRESS, 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    if (chdir(folder) != 0)
        return 2;

    TestHooks::Install();
    int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
