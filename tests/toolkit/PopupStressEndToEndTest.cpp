// End to end: a real window under Xvfb opens and closes a drop-down and a
// popup menu again and again while other threads post to it as fast as they
// can (toolkit/helpers/popup_stress.cpp). A wake-up of the window thread
// that named a pop-up destroyed meanwhile used to end the process with an X
// BadWindow error after a few hundred to a few thousand cycles; the process
// must now live to the end and report every cycle. The full 2,000 cycles
// take about a minute and run with ORVANE_SLOW_TESTS; a shorter run is in
// the default path.

#include <gtest/gtest.h>

#include <cstdio>

#include "TestEnv.h"
#include "XvfbSession.h"

namespace {

void RunStress(int cycles, int timeoutMs) {
  const std::string server = xvfb::FindProgram("Xvfb");
  if (server.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs xvfb)";
  const std::filesystem::path helper = testenv::BinDir() / "toolkit_popup_stress";
  ASSERT_TRUE(std::filesystem::exists(helper)) << helper;
  xvfb::Display display(server, 1024, 768);
  ASSERT_TRUE(display.Ready()) << "Xvfb did not start on " << display.Name();
  xvfb::Child app({helper.string(), std::to_string(cycles)}, display.Env(), true);
  ASSERT_TRUE(app.Started());
  const std::string ready = app.WaitForLine("ready", 15000);
#if defined(__SANITIZE_THREAD__)
  if (ready.empty()) GTEST_SKIP() << "no X11 window in a ThreadSanitizer build";
#endif
  ASSERT_FALSE(ready.empty()) << "the stress window did not show";
  const std::string done = app.WaitForLine("done ", timeoutMs);
  ASSERT_FALSE(done.empty()) << "the process died or hung before the end; last line: "
                             << (app.Lines().empty() ? std::string() : app.Lines().back());
  int reported = 0;
  long tasks = 0;
  ASSERT_EQ(std::sscanf(done.c_str(), "done cycles=%d tasks=%ld", &reported, &tasks), 2) << done;
  EXPECT_EQ(reported, cycles);
  EXPECT_GT(tasks, 0) << "the worker's tasks never ran";
  ASSERT_TRUE(app.Wait(10000)) << "the process did not end after its last cycle";
  EXPECT_EQ(app.ExitCode(), 0);
}

TEST(PopupStressEndToEnd, TwoHundredPopupCyclesUnderPostingThreadsLeaveTheProcessAlive) { RunStress(200, 120000); }

TEST(PopupStressEndToEnd, SlowTwoThousandPopupCyclesUnderPostingThreadsLeaveTheProcessAlive) {
  RunStress(2000, 600000);
}

}  // namespace
