// The computer's sleep and wake as the window's power messages. The login
// manager announces them on the system bus (its PrepareForSleep signal:
// true before the sleep, false after the wake) and lets a program that must
// finish something first hold a delay: a descriptor whose closing lets the
// sleep go on. A thread of our own holds that connection and posts
// WM_POWERBROADCAST with PBT_APMSUSPEND or PBT_APMRESUMEAUTOMATIC to the
// thread message queue (no window: the program's one window takes them), so
// they reach the window on the main thread like every other message.
//
// The delay is taken at the start and again after every wake. The sleep
// waits until the program says its suspend is handled, or until the login
// manager's own limit runs out; the wake lets go of a delay still held.
// Suspend messages are handled one by one in the order they were posted
// (one queue, read on the main thread only, each message reaching the
// window while the main loop runs; what empties the queue before a box
// drops only keys and clicks), so each handled call belongs to the
// oldest suspend message not yet handled and lets go of that sleep's delay
// alone: a sleep announced while an older suspend is still being handled
// (its save waiting on a box) keeps its delay until its own suspend, and so
// its own save, is done.
//
// Failures never stop the program: without a system bus, without a login
// manager, with the delay refused or the bus gone, one line is logged and
// the sleep simply goes unnoticed (or undelayed). A bus that has not been
// reached a few seconds after the start (it answers nothing, or only the
// handshake) has its line too, and is waited for on: should its connection
// then fail once its socket is reached (the bus's Hello unanswered within
// GIO's 25 s, or the connection dropped), it is tried again after a short
// pause, as long as its socket is there. A bus that goes away during a
// sleep also posts the wake, since no other wake will come.
// Nothing here ever makes the caller wait on the bus, however far the
// connecting got: only a delay already asked for is given a moment.
#pragma once

// Receives each line to log, on the watching thread.
typedef void (*PlatformPowerLogCB)(const char *text);

// Starts watching the computer's sleep; returns at once. `who` names the
// program to the login manager (Windows-1252 text). Nothing when already
// watching.
void PlatformStartPowerEvents(const char *who, PlatformPowerLogCB log);
// The oldest suspend message not yet handled has been handled (the work is
// saved): the delay of its sleep is let go, so the computer may sleep at
// once. False when that sleep is already over (its wake came first), so
// nothing is left to wait for; true otherwise, also when not watching.
bool PlatformPowerSuspendHandled();
// Stops watching and lets go of any delay held. A call for a delay still
// on its way is given a second to be answered; nothing else is waited for.
void PlatformStopPowerEvents();
