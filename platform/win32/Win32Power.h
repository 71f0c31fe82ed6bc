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
// waits until the program says the suspend is handled, or until the login
// manager's own limit runs out.
//
// Failures never stop the program: without a system bus, without a login
// manager, with the delay refused or the bus gone, one line is logged and
// the sleep simply goes unnoticed (or undelayed). A bus that goes away
// during a sleep also posts the wake, since no other wake will come. Nothing
// here ever makes the caller wait on the bus.
#pragma once

// Receives each line to log, on the watching thread.
typedef void (*PlatformPowerLogCB)(const char *text);

// Starts watching the computer's sleep; returns at once. `who` names the
// program to the login manager (Windows-1252 text). Nothing when already
// watching.
void PlatformStartPowerEvents(const char *who, PlatformPowerLogCB log);
// The suspend message has been handled (the work is saved): the delay of
// this sleep is let go, so the computer may sleep at once.
void PlatformPowerSuspendHandled();
// Stops watching and lets go of any delay held.
void PlatformStopPowerEvents();
