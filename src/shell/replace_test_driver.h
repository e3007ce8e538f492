#pragma once

namespace aurvane {

class StartupSequence;

// With AURVANE_TEST_REPLACE_STORM set to a log path: once the writing window is up, opens 全文搜索 and
// replaces "甲" with "乙" across the novel and back again, over and over, through the window's own
// replace (its confirmation answered by AURVANE_TEST_MESSAGES), logging each replace done, so a test
// can kill the program in the middle of one.
void installReplaceStorm(StartupSequence &startup);

} // namespace aurvane
