// The "command" request of the single-instance socket: the arguments reach
// the registered handler whole, and its answer comes back; without a
// handler, or without an answer in time, the command is not taken.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "platform/instance/InstanceLock.h"

using namespace std::chrono_literals;
using D = platform::InstanceLock::Delivery;

TEST(CommandRequest, ArgumentsReachTheHandlerAndItsAnswerComesBack) {
  // The shared list holds an option, a value with a comma, an empty word, a name with blanks and
  // non-ASCII UTF-8, all of which must reach the handler unchanged.
  const std::vector<std::string> arguments = {"--set", "dpi=400,800", "", "a file name with blanks.xml", "ünïcode"};
  const struct {
    const char* what;
    bool registered;
    bool answers;
    std::vector<std::string> arguments;
    D delivery;
  } cases[] = {
      {"nobody takes commands", false, false, arguments, D::Ignored},
      {"answered", true, true, arguments, D::Delivered},
      {"no arguments", true, true, {}, D::Delivered},
      {"empty words kept, the last one too", true, true, {"", "--export-profile", ""}, D::Delivered},
      {"never answered", true, false, arguments, D::Ignored},
      {"too long to send", true, true, {std::string(platform::kMaxCommandBytes + 1, 'x')}, D::Ignored},
  };
  platform::InstanceOptions options;
  // The short timeout lets the never-answered case end after 200 ms with Ignored.
  options.commandTimeout = 200ms;
  platform::InstanceLock lock(L"Commanded", options);
  // All cases share this one claim; each round only replaces the command handler.
  ASSERT_EQ(lock.TryClaim(), platform::InstanceLock::Claim::First);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<int> asked{0};
    std::vector<std::string> received;
    if (c.registered) {
      lock.SetCommandHandler([&](std::vector<std::string> args, std::shared_ptr<platform::WindowDumpReply> reply) {
        ++asked;
        received = args;
        // The answer holds the argument count, so the sender can check that it heard from this
        // very call.
        if (c.answers) reply->Answer("0\ndone " + std::to_string(args.size()) + "\n");
      });
    } else {
      // An empty handler leaves the instance with nobody to take commands.
      lock.SetCommandHandler({});
    }
    // Starting from "stale" shows that SendCommand empties the answer whenever the command is not
    // delivered.
    std::string answer = "stale";
    EXPECT_EQ(platform::InstanceLock::SendCommand(L"Commanded", c.arguments, answer, options), c.delivery);
    // This matches the size rule of the too-long case, so sent is false only there.
    const bool sent = c.arguments.empty() || c.arguments[0].size() <= platform::kMaxCommandBytes;
    // The handler runs once whenever it is registered and the request fits, even when it never
    // answers.
    EXPECT_EQ(asked.load(), c.registered && sent ? 1 : 0);
    if (c.delivery == D::Delivered) {
      EXPECT_EQ(answer, "0\ndone " + std::to_string(c.arguments.size()) + "\n");
      // An empty list arrives as no argument; every other list whole.
      EXPECT_EQ(received, c.arguments);
    } else {
      EXPECT_EQ(answer, "");
    }
  }
  // The last handler refers to locals of the loop by reference, so it is cleared before anything
  // else is sent.
  lock.SetCommandHandler({});
  std::string answer;
  // A name that no process has claimed gives NoInstance.
  EXPECT_EQ(platform::InstanceLock::SendCommand(L"NotRunningHere", {"--set", "rate=1000"}, answer, options),
            D::NoInstance);
}
