// The computer's sleep and wake from the login manager, over GIO's D-Bus
// client (see the header). The watching thread owns the connection, its
// main context and the signal subscription; the main thread only lets go
// of a sleep's delay and stops the thread. The delays and the sleeps they
// share are guarded by a mutex.
//
// The connection is made in steps that run on GIO's threads and report to
// the watching thread's context, so that the thread stays free to end any
// of them when the program ends and to say when the bus is slow. Reaching
// the socket and the handshake end on the cancel; the bus's Hello, which
// GIO sends inside the handshake step without the cancel, ends when the
// watching thread shuts the socket.
#include "platform/win32/Win32Power.h"
#include "platform/win32/Win32CodePage.h"
#include "platform/win32/Win32Messages.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace {

const char LOGIN_NAME[] = "org.freedesktop.login1";
const char LOGIN_PATH[] = "/org/freedesktop/login1";
const char LOGIN_MANAGER[] = "org.freedesktop.login1.Manager";
const char DELAY_WHY[] = "Saving the player's work before the computer sleeps";
// A login manager that has not answered by then will not.
const int CALL_TIMEOUT_MS = 10000;
// How long the program's end waits for a call for a delay under way
// before it cancels it.
const int STOP_WAIT_SECONDS = 1;
// A bus still not reached by then is said to be silent in the log; the
// connecting goes on (GIO gives its Hello 25 s, the handshake no limit).
const int QUIET_BUS_SECONDS = 3;
// The pause before a bus said to be silent is tried again, so that one
// that takes each connection and drops it does not keep the thread busy.
const int TRY_AGAIN_SECONDS = 1;

// A sleep whose suspend message is posted and not yet handled.
struct Sleep {
    // Its delay, until its suspend is handled or the computer wakes.
    int delay = -1;
    // Woken from.
    bool over = false;
};

struct PowerWatch {
    std::string who;
    PlatformPowerLogCB log = nullptr;
    GMainContext *context = nullptr;
    GCancellable *cancellable = nullptr;
    std::atomic<bool> stopping{false};
    pthread_t thread;

    // The watching thread's own.
    // A step of the connecting is under way on GIO's threads.
    bool connecting = false;
    // The line about a bus that does not answer is in the log.
    bool told_quiet = false;
    // The pause before the connecting starts again, while it runs.
    GSource *pause = nullptr;
    // The socket being connected, kept to shut it should the end come first.
    GIOStream *stream = nullptr;
    GDBusConnection *connection = nullptr;
    guint subscription = 0;
    bool asleep = false;

    std::mutex mutex;
    // A call for a delay is on its way to the login manager.
    bool calling = false;
    // The delay held while the computer is awake.
    int held = -1;
    // Oldest first, in the order of their suspend messages.
    std::deque<Sleep> unhandled;
};

// Started and stopped on the main thread.
PowerWatch *watch = nullptr;

void Log(PowerWatch *w, const char *format, ...) __attribute__((format(printf, 2, 3)));
void Log(PowerWatch *w, const char *format, ...)
{
    if (!w->log)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    w->log(text);
}

void CloseDelay(int *fd)
{
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
}

// Every sleep announced so far is over: their delays can delay nothing any
// more. Under the mutex.
void EndSleeps(PowerWatch *w)
{
    for (Sleep &sleep : w->unhandled) {
        CloseDelay(&sleep.delay);
        sleep.over = true;
    }
}

// Asks the login manager for a delay of the next sleep. Nothing once the
// watch is stopping: the end waits only for a call that went out before.
void TakeDelay(PowerWatch *w)
{
    {
        std::lock_guard<std::mutex> lock(w->mutex);
        if (w->stopping)
            return;
        w->calling = true;
    }
    GUnixFDList *fds = nullptr;
    GError *error = nullptr;
    GVariant *reply = g_dbus_connection_call_with_unix_fd_list_sync(
        w->connection, LOGIN_NAME, LOGIN_PATH, LOGIN_MANAGER, "Inhibit",
        g_variant_new("(ssss)", "sleep", w->who.c_str(), DELAY_WHY, "delay"), G_VARIANT_TYPE("(h)"),
        G_DBUS_CALL_FLAGS_NONE, CALL_TIMEOUT_MS, nullptr, &fds, w->cancellable, &error);
    int fd = -1;
    if (reply) {
        gint32 index = -1;
        g_variant_get(reply, "(h)", &index);
        g_variant_unref(reply);
        // A copy of our own (closed on exec); the list's goes with the list.
        if (fds)
            fd = g_unix_fd_list_get(fds, index, &error);
        else
            error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "the answer held no descriptor");
    }
    if (fds)
        g_object_unref(fds);
    {
        std::lock_guard<std::mutex> lock(w->mutex);
        w->calling = false;
        if (fd >= 0) {
            CloseDelay(&w->held);
            w->held = fd;
            return;
        }
    }
    // A bus gone meanwhile has its own line.
    bool closed = g_dbus_connection_is_closed(w->connection) || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED);
    if (!w->stopping && !closed)
        Log(w, "The login manager gives no delay before the computer sleeps: %s", error ? error->message : "");
    if (error)
        g_error_free(error);
}

void Suspend(PowerWatch *w)
{
    if (w->asleep)
        return;
    w->asleep = true;
    {
        // Queued before its message, for its handled call to find.
        std::lock_guard<std::mutex> lock(w->mutex);
        Sleep sleep;
        sleep.delay = w->held;
        w->held = -1;
        w->unhandled.push_back(sleep);
    }
    PostMessageA(nullptr, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
}

void Resume(PowerWatch *w)
{
    if (!w->asleep)
        return;
    w->asleep = false;
    bool held;
    {
        // The sleep is over, whether or not the program got to it; its
        // suspend message, still queued or being handled, is handled all
        // the same.
        std::lock_guard<std::mutex> lock(w->mutex);
        EndSleeps(w);
        held = w->held >= 0;
    }
    PostMessageA(nullptr, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    if (!held)
        TakeDelay(w);
}

void OnPrepareForSleep(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *,
                       GVariant *parameters, gpointer data)
{
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
        return;
    gboolean start = FALSE;
    g_variant_get(parameters, "(b)", &start);
    PowerWatch *w = static_cast<PowerWatch *>(data);
    if (start)
        Suspend(w);
    else
        Resume(w);
}

void OnClosed(GDBusConnection *, gboolean, GError *, gpointer data)
{
    PowerWatch *w = static_cast<PowerWatch *>(data);
    if (w->stopping)
        return;
    {
        // Nobody is left to wait for these.
        std::lock_guard<std::mutex> lock(w->mutex);
        CloseDelay(&w->held);
        EndSleeps(w);
    }
    if (!w->asleep) {
        Log(w, "The system bus went away: the computer's sleep goes unnoticed from now on.");
        return;
    }
    // No wake will be announced any more, yet the computer runs this code:
    // the program wakes as if the wake had come, rather than stay asleep.
    Log(w, "The system bus went away during the computer's sleep: the program wakes, and the computer's sleep "
           "goes unnoticed from now on.");
    w->asleep = false;
    PostMessageA(nullptr, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
}

// The connecting failed: no bus at that address, or it went away. The
// watch is over; a bus said to be silent is told gone as well, since its
// line promised a watch once it answers.
void NoBus(PowerWatch *w, GError *error)
{
    w->connecting = false;
    if (!w->stopping)
        Log(w, "No system bus, so the computer's sleep goes unnoticed: %s", error ? error->message : "");
    if (error)
        g_error_free(error);
}

bool StartConnecting(PowerWatch *w);

gboolean OnPauseOver(gpointer data)
{
    PowerWatch *w = static_cast<PowerWatch *>(data);
    g_source_unref(w->pause);
    w->pause = nullptr;
    if (!w->stopping)
        StartConnecting(w);
    return G_SOURCE_REMOVE;
}

// The bus has answered its Hello: subscribes and takes the first delay.
// Or its connection failed once its socket was reached: the handshake or
// the Hello failed, the bus dropped the connection, or GIO's 25 s for the
// Hello ran out.
void OnConnected(GObject *, GAsyncResult *result, gpointer data)
{
    PowerWatch *w = static_cast<PowerWatch *>(data);
    GError *error = nullptr;
    w->connection = g_dbus_connection_new_finish(result, &error);
    if (!w->connection) {
        g_object_unref(w->stream);
        w->stream = nullptr;
        if (!w->told_quiet || w->stopping) {
            NoBus(w, error);
            return;
        }
        // A bus said to be silent is there, only slow: its line promised a
        // watch once it answers, so it is tried afresh (a new address, a
        // new socket) after a pause, and again after every such failure,
        // until it answers or is not there at all. Its one line holds for
        // every try, so neither the failures nor the tries add another.
        g_error_free(error);
        w->connecting = false;
        w->pause = g_timeout_source_new(TRY_AGAIN_SECONDS * 1000);
        g_source_set_callback(w->pause, OnPauseOver, w, nullptr);
        g_source_attach(w->pause, w->context);
        return;
    }
    w->connecting = false;
    if (w->stopping)
        return;
    g_dbus_connection_set_exit_on_close(w->connection, FALSE);
    g_signal_connect(w->connection, "closed", G_CALLBACK(OnClosed), w);
    w->subscription = g_dbus_connection_signal_subscribe(w->connection, LOGIN_NAME, LOGIN_MANAGER, "PrepareForSleep",
                                                         LOGIN_PATH, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                         OnPrepareForSleep, w, nullptr);
    TakeDelay(w);
}

// The socket is reached: the handshake and the bus's Hello.
void OnReached(GObject *, GAsyncResult *result, gpointer data)
{
    PowerWatch *w = static_cast<PowerWatch *>(data);
    GError *error = nullptr;
    w->stream = g_dbus_address_get_stream_finish(result, nullptr, &error);
    if (!w->stream) {
        NoBus(w, error);
        return;
    }
    if (w->stopping) {
        w->connecting = false;
        return;
    }
    // A connection of our own: the shared one would end the process when
    // the bus goes away.
    g_dbus_connection_new(w->stream, nullptr,
                          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                          nullptr, w->cancellable, OnConnected, w);
}

// A bus still being reached after a while has one line; the connecting
// goes on, and a bus that answers late is watched as any other.
gboolean OnQuietBus(gpointer data)
{
    PowerWatch *w = static_cast<PowerWatch *>(data);
    if (w->connecting && !w->stopping) {
        w->told_quiet = true;
        Log(w, "The system bus has not answered in %d seconds, so the computer's sleep goes unnoticed until it does.",
            QUIET_BUS_SECONDS);
    }
    return G_SOURCE_REMOVE;
}

// Starts connecting to the system bus; false (with the line logged) when
// there is none to connect to.
bool StartConnecting(PowerWatch *w)
{
    GError *error = nullptr;
    gchar *address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, w->cancellable, &error);
    if (!address) {
        NoBus(w, error);
        return false;
    }
    w->connecting = true;
    g_dbus_address_get_stream(address, w->cancellable, OnReached, w);
    g_free(address);
    return true;
}

// The end came while connecting: the step under way ends at once, the
// bus's Hello when its socket is shut (the cancel does not reach it). A
// system bus is reached through a socket; a bus run as a child process
// (an address few systems use) would keep its Hello's 25 s.
void EndConnecting(PowerWatch *w)
{
    if (w->stream && G_IS_SOCKET_CONNECTION(w->stream)) {
        // The descriptor itself: GSocket's own shutdown would change its
        // state under GIO's worker thread. GIO sees the bus gone and fails
        // the Hello, and with it the connecting.
        shutdown(g_socket_get_fd(g_socket_connection_get_socket(G_SOCKET_CONNECTION(w->stream))), SHUT_RDWR);
    }
    while (w->connecting)
        g_main_context_iteration(w->context, TRUE);
}

void EndTimer(GSource *timer)
{
    if (!timer)
        return;
    g_source_destroy(timer);
    g_source_unref(timer);
}

void *Watch(void *data)
{
    PowerWatch *w = static_cast<PowerWatch *>(data);
    g_main_context_push_thread_default(w->context);
    GSource *quiet = nullptr;
    if (StartConnecting(w)) {
        quiet = g_timeout_source_new(QUIET_BUS_SECONDS * 1000);
        g_source_set_callback(quiet, OnQuietBus, w, nullptr);
        g_source_attach(quiet, w->context);
    }
    while (!w->stopping)
        g_main_context_iteration(w->context, TRUE);
    if (w->connecting)
        EndConnecting(w);
    EndTimer(quiet);
    EndTimer(w->pause);
    w->pause = nullptr;
    if (w->connection) {
        g_dbus_connection_signal_unsubscribe(w->connection, w->subscription);
        g_signal_handlers_disconnect_by_data(w->connection, w);
        g_object_unref(w->connection);
        w->connection = nullptr;
    }
    if (w->stream) {
        g_object_unref(w->stream);
        w->stream = nullptr;
    }
    g_main_context_pop_thread_default(w->context);
    return nullptr;
}

void Free(PowerWatch *w)
{
    CloseDelay(&w->held);
    EndSleeps(w);
    g_object_unref(w->cancellable);
    g_main_context_unref(w->context);
    delete w;
}

} // namespace

void PlatformStartPowerEvents(const char *who, PlatformPowerLogCB log)
{
    if (watch)
        return;
    watch = new (std::nothrow) PowerWatch;
    if (!watch)
        return;
    // The bus speaks UTF-8.
    watch->who = PlatformCp1252ToUtf8String(who);
    watch->log = log;
    watch->context = g_main_context_new();
    watch->cancellable = g_cancellable_new();
    if (pthread_create(&watch->thread, nullptr, Watch, watch) != 0) {
        Log(watch, "No thread to watch the computer's sleep: it goes unnoticed.");
        Free(watch);
        watch = nullptr;
    }
}

bool PlatformPowerSuspendHandled()
{
    if (!watch)
        return true;
    std::lock_guard<std::mutex> lock(watch->mutex);
    // A suspend message that the watch did not post.
    if (watch->unhandled.empty())
        return true;
    Sleep sleep = watch->unhandled.front();
    watch->unhandled.pop_front();
    CloseDelay(&sleep.delay);
    return !sleep.over;
}

void PlatformStopPowerEvents()
{
    if (!watch)
        return;
    bool calling;
    {
        std::lock_guard<std::mutex> lock(watch->mutex);
        watch->stopping = true;
        calling = watch->calling;
    }
    g_main_context_wakeup(watch->context);
    // A delay asked for and not yet answered would stay open in GIO's hands
    // if its call were cancelled, and hold back the computer's sleep for as
    // long as the process lives. A login manager answers within
    // milliseconds, so the thread is given a moment to take the answer
    // before such a call is cancelled. While the bus is still being reached
    // no delay can be on its way: that is cancelled at once (the thread
    // shuts the socket of a bus that has not answered its Hello), so a bus
    // that answers nothing, or only the handshake, does not hold the end.
    bool ended = false;
    if (calling) {
        timespec until;
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_sec += STOP_WAIT_SECONDS;
        ended = pthread_timedjoin_np(watch->thread, nullptr, &until) == 0;
    }
    if (!ended) {
        g_cancellable_cancel(watch->cancellable);
        pthread_join(watch->thread, nullptr);
    }
    Free(watch);
    watch = nullptr;
}
