// End to end: a real window under Xvfb opens and closes a drop-down and a
// popup menu again and again while other threads post to it as fast as they
// can (toolkit/helpers/popup_stress.cpp). A wake-up of the window thread
// that named a pop-up destroyed meanwhile used to end the process with an X
// BadWindow error after a few hundred to a few thousand cycles; the process
// must now live to the end and report every cycle, while this test asks
// it to describe its window again and again (each request reaches the
// window through its instance listener thread), and it must still answer
// once the cycles are over. The full 2,000 cycles
// take about a minute and run with ORVANE_SLOW_TESTS; a shorter run is in
// the default path.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "TestEnv.h"
#include "XvfbSession.h"
#include "platform/Text.h"
#include "platform/instance/InstanceLock.h"

namespace {

void RunStress(int cycles, int timeoutMs) {
  const std::string server = xvfb::FindProgram("Xvfb");
  if (server.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs xvfb)";
  const std::filesystem::path helper = testenv::BinDir() / "toolkit_popup_stress";
  ASSERT_TRUE(std::filesystem::exists(helper)) << helper;
  xvfb::Display display(server, 1024, 768);
  ASSERT_TRUE(display.Ready()) << "Xvfb did not start on " << display.Name();
  const std::wstring appName = platform::FromUtf8("PopupStress" + std::to_string(::getpid()));
  xvfb::Child app({helper.string(), std::to_string(cycles), platform::ToUtf8(appName)}, display.Env(), true);
  ASSERT_TRUE(app.Started());
  const std::string ready = app.WaitForLine("ready", 15000);
#if defined(__SANITIZE_THREAD__)
  if (ready.empty()) GTEST_SKIP() << "no X11 window in a ThreadSanitizer build";
#endif
  ASSERT_FALSE(ready.empty()) << "the stress window did not show";
  std::atomic<bool> stop{false};
  std::atomic<int> answered{0};
  std::thread inspector([&] {
    while (!stop.load()) {
      std::string text;
      if (platform::InstanceLock::SendInspect(appName, text) == platform::InstanceLock::Delivery::Delivered &&
          text.rfind("window ", 0) == 0) {
        answered.fetch_add(1);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const std::string done = app.WaitForLine("done ", timeoutMs);
  stop = true;
  inspector.join();
  ASSERT_FALSE(done.empty()) << "the process died or hung before the end; last line: "
                             << (app.Lines().empty() ? std::string() : app.Lines().back());
  int reported = 0;
  long tasks = 0;
  ASSERT_EQ(std::sscanf(done.c_str(), "done cycles=%d tasks=%ld", &reported, &tasks), 2) << done;
  EXPECT_EQ(reported, cycles);
  EXPECT_GT(tasks, 0) << "the worker's tasks never ran";
  EXPECT_GT(answered.load(), 0) << "no inspection was answered during the cycles";
  std::string last;
  ASSERT_EQ(platform::InstanceLock::SendInspect(appName, last), platform::InstanceLock::Delivery::Delivered);
  EXPECT_EQ(last.rfind("window class=StressDialog", 0), 0u) << last.substr(0, 200);
  EXPECT_NE(last.find("class=MComboBox"), std::string::npos) << "the combo box is missing from the tree";
  ASSERT_TRUE(app.Wait(10000)) << "the process did not end after its last cycle";
  EXPECT_EQ(app.ExitCode(), 0);
}

TEST(PopupStressEndToEnd, TwoHundredPopupCyclesUnderPostingThreadsLeaveTheProcessAlive) { RunStress(200, 120000); }

TEST(PopupStressEndToEnd, SlowTwoThousandPopupCyclesUnderPostingThreadsLeaveTheProcessAlive) {
  RunStress(2000, 600000);
}

}  // namespace
