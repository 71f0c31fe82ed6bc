// What the program and the program that shows its message boxes
// (HiveWatcherMessageBox, MessageBoxHelper.cpp) agree on. The box program
// lies beside the program and is started with these arguments, in order:
//
//   <program's pid> <owner's X window, 0 for none>
//   <icon: none|error|warning|information> <ok|yesno> <title, UTF-8> <text,
//   UTF-8>
//
// It writes the answer (IDOK, IDYES or IDNO of Win32MessageBox.h, as an
// int) to MESSAGE_BOX_ANSWER_FD, the only descriptor it gets from the
// program besides the standard ones, and writes nothing when the box is
// closed without one (the program ended, the display was lost).
#pragma once

const char MESSAGE_BOX_PROGRAM[] = "HiveWatcherMessageBox";
const int MESSAGE_BOX_ANSWER_FD = 3;
