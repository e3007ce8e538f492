#pragma once

namespace aurvane {

class StartupSequence;

// Drivers that let tests run the real program from outside, each enabled only by its environment
// variable and doing nothing without it:
//   AURVANE_TEST_MESSAGES=<file>  every message box is logged to the file (caption, text) and answered OK;
//   AURVANE_TEST_TYPIST=<file>    once the writing window is up, types into `内容` through real key
//                                 events on a timer and logs each keystroke and each chapter update tick.
void installMessageDriver();
void installTypist(StartupSequence &startup);

} // namespace aurvane
