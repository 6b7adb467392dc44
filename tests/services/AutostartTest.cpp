// The autostart entry and opening addresses with xdg-open.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "TestEnv.h"
#include "platform/Text.h"
#include "platform/autostart/AutostartEntry.h"
#include "platform/shell/OpenAddress.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(Autostart, ExecQuotesThePathByTheDesktopEntryRules) {
  struct Case {
    const char* path;
    const char* exec;  // as it stands in the file
  };
  // Each case pairs a path with the Exec value as it is written in the file, so two escape layers
  // show: the Exec quoting puts a backslash before $, ` , " and a backslash, and the string-value
  // rules then double each backslash. For example, $ becomes \$ inside the quotes and \\$ on disk,
  // while % is doubled to %% instead.
  const Case cases[] = {
      {"/opt/orvane/orvane", R"("/opt/orvane/orvane" -autorun)"},
      {"/home/a b/My Apps/orvane", R"("/home/a b/My Apps/orvane" -autorun)"},
      {"/x/100%/orvane", R"("/x/100%%/orvane" -autorun)"},
      {"/x/$HOME/o", R"("/x/\\$HOME/o" -autorun)"},
      {"/x/say \"hi\"/o", R"("/x/say \\"hi\\"/o" -autorun)"},
      {"/x/a`b/o", R"("/x/a\\`b/o" -autorun)"},
      {"/x/back\\slash/o", R"("/x/back\\\\slash/o" -autorun)"},
      {"/x/it's;&|<>~*?#()/o", R"("/x/it's;&|<>~*?#()/o" -autorun)"},
      {"/x/new\nline\ttab/o", R"("/x/new\nline\ttab/o" -autorun)"},
  };
  // Streaming the path after the check makes a failing case name itself in the test output.
  for (const Case& c : cases) EXPECT_EQ(platform::AutostartEntry::ExecLine(c.path), c.exec) << c.path;
}

// FreshUserFolders gives the test a config home of its own, so File() is expected under that
// folder rather than under the real one.
TEST(Autostart, CreateExistsRemove) {
  testenv::FreshUserFolders folders;
  platform::AutostartEntry entry(L"Orvane");
  EXPECT_EQ(entry.File(), folders.ConfigHome() / "autostart" / "Orvane.desktop");
  EXPECT_FALSE(entry.Exists());
  // Removing an entry that does not exist still reports success.
  EXPECT_TRUE(entry.Remove());  // nothing to remove is fine

  ASSERT_TRUE(entry.Create("/opt/My Orvane/orvane"));
  EXPECT_TRUE(entry.Exists());
  // The text is compared byte for byte: TryExec holds the bare path and Exec holds the quoted form
  // with -autorun after it, so a blank in the path is quoted only in Exec.
  EXPECT_EQ(testenv::ReadFile(entry.File()),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Orvane\n"
            "TryExec=/opt/My Orvane/orvane\n"
            "Exec=\"/opt/My Orvane/orvane\" -autorun\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");

  // Another executable replaces the entry.
  ASSERT_TRUE(entry.Create(platform::AutostartEntry::RunningExecutable()));
  // RunningExecutable is the test binary, whose full path is not fixed, so only the end of the
  // quoted Exec value is checked; finding it shows that the second Create replaced the first
  // entry's text.
  EXPECT_NE(testenv::ReadFile(entry.File()).find("test_services\" -autorun\n"), std::string::npos);

  EXPECT_TRUE(entry.Remove());
  // After Remove, Exists turns false again.
  EXPECT_FALSE(entry.Exists());
}

// Create returns false and writes nothing for a path these bytes cannot express as entry text, and
// for an entry name holding a slash or made of "..".
TEST(Autostart, RefusesWhatCannotBeWrittenDown) {
  testenv::FreshUserFolders folders;
  EXPECT_FALSE(platform::AutostartEntry(L"Orvane").Create("/opt/\xff\xfe/orvane"));
  EXPECT_FALSE(platform::AutostartEntry(L"a/b").Create("/opt/orvane"));
  EXPECT_FALSE(platform::AutostartEntry(L"..").Create("/opt/orvane"));
  // None of the refused calls left a file behind in the autostart folder.
  EXPECT_FALSE(fs::exists(folders.ConfigHome() / "autostart" / "Orvane.desktop"));
  // A leading blank in the name keeps its escape.
  platform::AutostartEntry blank(L" Orvane");
  ASSERT_TRUE(blank.Create("/opt/orvane"));
  // The blank is written as the two characters backslash and s, not as a literal space.
  EXPECT_NE(testenv::ReadFile(blank.File()).find("Name=\\sOrvane\n"), std::string::npos);
}

// Only http, https (the scheme in any case) and mailto addresses with something after the scheme
// pass; the empty string, a bare scheme, an option-like dash, other schemes, plain paths and text
// holding a newline are all refused.
TEST(OpenAddress, OnlyWebAndMailAddresses) {
  struct Case {
    const wchar_t* address;
    bool ok;
  };
  const Case cases[] = {
      {L"https://orvane.example.org/", true},
      {L"HTTP://orvane.example.org/faq", true},
      {L"mailto:help@orvane.example.org", true},
      {L"", false},
      {L"https://", false},
      {L"--help", false},
      {L"file:///etc/passwd", false},
      {L"javascript:alert(1)", false},
      {L"/usr/bin/xterm", false},
      {L"https://a.example/\nrm", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsOpenableAddress(c.address), c.ok) << c.address;
  // OpenAddress applies the same check and returns false for an address the check refuses.
  EXPECT_FALSE(platform::OpenAddress(L"file:///etc/passwd"));
}

// A stand-in xdg-open records its arguments and then waits until the test
// lets it go, which happens only once OpenAddress has returned: an
// OpenAddress that waited for the child would only return after the 10 s
// the releaser gives it, and would find the stand-in released early.
TEST(OpenAddress, StartsXdgOpenWithoutShellOrWaitingAndReapsIt) {
  testenv::TempDir dir;
  const fs::path record = dir.Path() / "args.txt";
  const fs::path fifo = dir.Path() / "release";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  testenv::WriteFile(dir.Path() / "xdg-open",
                     "#!/bin/sh\n"
                     "printf '%s\\n' \"$#\" \"$@\" > \"" + record.string() + ".tmp\"\n"
                     "mv \"" + record.string() + ".tmp\" \"" + record.string() + "\"\n"
                     "read line < \"" + fifo.string() + "\"\n");
  // owner_all gives the owner read, write and execute, which is enough to run the script.
  fs::permissions(dir.Path() / "xdg-open", fs::perms::owner_all);
  // getenv returns null when PATH is unset, so the old value is taken as empty text and restored
  // as such.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.Path().string() + ":" + oldPath).c_str(), 1);

  std::atomic<bool> returned{false}, releasedEarly{false};
  std::thread releaser([&] {
    if (!services_test::WaitUntil([&] { return returned.load(); }, 10s)) releasedEarly = true;
    int fd = -1;
    services_test::WaitUntil([&] { return (fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }, 10s);
    if (fd >= 0) {
      [[maybe_unused]] ssize_t n = ::write(fd, "go\n", 3);
      ::close(fd);
    }
  });

  // Under a shell the command substitution would create the file "x".
  const std::string text = "https://orvane.example.org/a b?x=$(touch " + (dir.Path() / "x").string() + ")&y='z';w=`id`";
  const std::wstring address = platform::FromUtf8(text);
  pid_t child = -1;
  // child receives the pid of the started process, which the final check uses to see that it was
  // reaped.
  const bool started = platform::OpenAddress(address, &child);
  // The flag is read before returned is set, so it tells whether the releaser had already given up
  // while OpenAddress was still running.
  const bool releasedBeforeReturn = releasedEarly;
  returned = true;
  releaser.join();
  ::setenv("PATH", oldPath.c_str(), 1);

  ASSERT_TRUE(started);
  EXPECT_FALSE(releasedBeforeReturn);
  // A count of 1 shows that the whole address, with its blanks, quotes, backticks and $( ),
  // reached xdg-open as one argument.
  EXPECT_EQ(testenv::ReadFile(record), "1\n" + text + "\n");
  // touch never ran, so no shell read the address.
  EXPECT_FALSE(fs::exists(dir.Path() / "x"));
  // Reaped: not even a zombie remains.
  EXPECT_TRUE(services_test::WaitUntil([&] { return ::kill(child, 0) != 0 && errno == ESRCH; }, 10s));
}

TEST(OpenAddress, TellsWhetherTheHandlerOpenedTheAddress) {
  // xdg-open ends with 3 when no browser is there to open the address.
  struct Case {
    const char* script;
    bool opened;
  } cases[] = {{"#!/bin/sh\nexit 0\n", true}, {"#!/bin/sh\nexit 3\n", false}};
  for (const Case& c : cases) {
    testenv::TempDir dir;
    testenv::WriteFile(dir.Path() / "xdg-open", c.script);
    fs::permissions(dir.Path() / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.Path().string() + ":" + oldPath).c_str(), 1);
    // -1 marks that the callback has not run yet; the test polls the value until it changes.
    std::atomic<int> told{-1};
    // nullptr asks for no pid, and the callback is told whether the handler opened the address.
    const bool started = platform::OpenAddress(L"https://orvane.example.org/", nullptr,
                                               [&](bool opened) { told = opened ? 1 : 0; });
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);
    // The callback may come after OpenAddress has returned, so the test waits up to 10 s for it.
    ASSERT_TRUE(services_test::WaitUntil([&] { return told.load() != -1; }, 10s));
    EXPECT_EQ(told.load() == 1, c.opened) << c.script;
  }
}

}  // namespace
