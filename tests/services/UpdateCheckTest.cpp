// Firmware version texts and the online check against a local HTTP server.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "LocalHttpServer.h"
#include "platform/Text.h"
#include "update/FirmwareUpdateCheck.h"
#include "update/FirmwareVersion.h"

namespace {

using namespace std::chrono_literals;
using services_test::HttpScript;
using services_test::LocalHttpServer;
using testing::ElementsAre;
using testing::IsEmpty;

// Records every observer callback as text, in call order, for comparison with expected sequences.
class RecordingObserver : public update::UpdateObserver {
 public:
  void OnFirmwareVersion(const std::wstring& v) override { calls.push_back(L"version " + v); }
  void OnUpdateAvailable(const std::wstring& v) override { calls.push_back(L"available " + v); }
  void OnNoUpdate() override { calls.push_back(L"none"); }
  std::vector<std::wstring> calls;
};

class UpdateCheck : public testing::Test {
 protected:
  // The third argument 1 overwrites any value already in the environment; both spellings are set
  // because programs read either one.
  void SetUp() override {
    // The test server is local; a proxy from the environment must not see it.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  }

  // Short time-outs so that the silent cases end quickly.
  static platform::HttpOptions ShortTimeouts() {
    // Together, these two limits keep cases with no answer well under a second.
    platform::HttpOptions options;
    options.connectTimeout = 200ms;
    options.totalTimeout = 400ms;
    return options;
  }

  RecordingObserver observer;
  // Bound to observer, which is declared first and therefore already exists when check is built.
  update::FirmwareUpdateCheck check{observer};
};

// In this table, 1 means the server is newer, 0 equal, -1 older; 2 appears where exactly one side
// has a dot (or a trailing dot). Parts compare as numbers: "1.30" vs "1.4" gives -1 because 30 >
// 4, and "0130" equals "130".
TEST(FirmwareVersion, CompareVersionsFollowsTheParts) {
  struct Case {
    const wchar_t* local;
    const wchar_t* server;
    int result;
  };
  const Case cases[] = {
      {L"130", L"131", 1},        {L"130", L"130", 0},      {L"130", L"1.31", 2},
      {L"130", L"129", -1},       {L"1.30", L"1.4", -1},    {L"1.2.3", L"1.2.10", 1},
      {L"130", L"131.", 2},       {L"130", L"abc", -1},     {L"0130", L"130", 0},
      {L"1.31", L"130", 2},       {L"2.0", L"1.9", -1},     {L"", L"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(update::CompareVersions(c.local, c.server), c.result) << c.local << " vs " << c.server;
  }
}

// "130" shows as "V" + '1' + "." + "30". With "12" the last two are "12", giving "V1.12". With "5"
// the first character and the last two are both "5", giving "V5.5". Empty stays empty.
TEST(FirmwareVersion, DisplayTextTakesFirstAndLastTwoCharacters) {
  struct Case {
    const wchar_t* version;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {L"130", L"V1.30"}, {L"1.31", L"V1.31"}, {L"A01", L"VA.01"},
      {L"12", L"V1.12"},  {L"5", L"V5.5"},     {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(update::VersionDisplayText(c.version), c.shown) << c.version;

  // ReleaseVersionText writes the number in hex without leading zeros: 0x01A2 gives "1A2" and 0
  // gives "0".
  EXPECT_EQ(update::ReleaseVersionText(0x0130), L"130");
  EXPECT_EQ(update::ReleaseVersionText(0x01A2), L"1A2");
  EXPECT_EQ(update::ReleaseVersionText(0), L"0");
}

// Each case is a scripted HTTP status and body. state is what UpdateState must report: 1 offered,
// 2 no update, 0 unchanged. Whitespace around the body is ignored, as " 131\r\n" shows.
TEST_F(UpdateCheck, ServerVersionDecidesTheOffer) {
  struct Case {
    HttpScript script;
    std::vector<std::wstring> calls;  // after "version 130"
    int state;
    const wchar_t* serverVersion;
  };
  const Case cases[] = {
      {{200, "131"}, {L"available 131"}, 1, L"131"},
      {{200, "130"}, {L"none"}, 2, L"130"},
      {{200, "1.31"}, {L"available 1.31"}, 1, L"1.31"},
      {{200, "129"}, {L"none"}, 2, L"129"},
      {{200, " 131\r\n"}, {L"available 131"}, 1, L"131"},
      // The check ends silently: the state stays as it was.
      {{404, "131"}, {}, 0, L""},
      {{200, "1234567890"}, {}, 0, L""},
      {{200, ""}, {}, 0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.body);
    LocalHttpServer server(c.script);
    ASSERT_FALSE(server.Address().empty());
    RecordingObserver obs;
    update::FirmwareUpdateCheck one(obs);
    one.SetHttpOptions(ShortTimeouts());
    EXPECT_EQ(one.ServerVersion(), L"130");  // before the first check
    one.SetFirmwareAddress(platform::FromUtf8(server.Address()));
    // Always produces the leading "version 130" call that expected starts with.
    one.ShowFirmwareVersion(0x0130);
    one.CheckOnlineVersion();

    std::vector<std::wstring> expected{L"version 130"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(obs.calls, expected);
    EXPECT_EQ(one.UpdateState(), c.state);
    EXPECT_EQ(one.ServerVersion(), c.serverVersion);
    // The check appends /mouse/version to the firmware address and sends exactly one GET.
    EXPECT_THAT(server.RequestLines(), ElementsAre("GET /mouse/version HTTP/1.1"));
  }
}

// The transfer runs in the helper program: after a whole check, libcurl
// (and the TLS library it brings) is not in this process.
TEST_F(UpdateCheck, TheTransferRunsInItsHelperAndLibcurlStaysOutOfTheProgram) {
  LocalHttpServer server({200, "131"});
  check.SetHttpOptions(ShortTimeouts());
  check.SetFirmwareAddress(platform::FromUtf8(server.Address()));
  check.ShowFirmwareVersion(0x0130);
  check.CheckOnlineVersion();
  EXPECT_THAT(observer.calls, ElementsAre(L"version 130", L"available 131"));
  // /proc/self/maps lists every file mapped into this process, so the absence of both library
  // names shows that neither was loaded.
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  EXPECT_EQ(text.str().find("libcurl"), std::string::npos);
  EXPECT_EQ(text.str().find("libcrypto"), std::string::npos);
}

// A helper that cannot start, or starts without its libraries (libcurl not
// installed), ends the check as a failure that says so; nothing hangs.
TEST_F(UpdateCheck, AHelperThatCannotRunIsAFailureWithItsCause) {
  // Unlike RecordingObserver, this one overrides OnCheckFailed and records the cause text as
  // given.
  class Failures : public update::UpdateObserver {
   public:
    void OnFirmwareVersion(const std::wstring&) override {}
    void OnUpdateAvailable(const std::wstring&) override { calls.push_back(L"available"); }
    void OnNoUpdate() override { calls.push_back(L"none"); }
    void OnCheckFailed(const std::wstring& cause) override { calls.push_back(cause); }
    std::vector<std::wstring> calls;
  };
  // What the dynamic loader does when libcurl is missing: a message on
  // standard error and exit status 127, before main.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("orvane-http-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path noLibrary = folder / "orvane-http";
  {
    std::ofstream script(noLibrary);
    script << "#!/bin/sh\n"
              "echo 'orvane-http: error while loading shared libraries: libcurl.so.4: cannot open shared object file'"
              " >&2\nexit 127\n";
  }
  // Without the execute bit the script could not be started at all, and the second case would
  // become like the first.
  chmod(noLibrary.c_str(), 0755);
  struct Case {
    std::string helper;
    const wchar_t* says;
  } cases[] = {
      {(folder / "missing").string(), L"could not start: No such file or directory"},
      {noLibrary.string(), L"could not run (exit status 127; is libcurl installed?)"},
  };
  LocalHttpServer server({200, "131"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.helper);
    Failures failures;
    update::FirmwareUpdateCheck one(failures);
    platform::HttpOptions options = ShortTimeouts();
    options.helper = c.helper;
    one.SetHttpOptions(options);
    one.SetFirmwareAddress(platform::FromUtf8(server.Address()));
    one.ShowFirmwareVersion(0x0130);
    one.CheckOnlineVersion();
    // Exactly one callback, the failure; neither "available" nor "none" may follow it.
    ASSERT_EQ(failures.calls.size(), 1u);
    EXPECT_NE(failures.calls[0].find(L"HTTP helper"), std::wstring::npos) << platform::ToUtf8(failures.calls[0]);
    EXPECT_NE(failures.calls[0].find(c.says), std::wstring::npos) << platform::ToUtf8(failures.calls[0]);
    EXPECT_EQ(one.ServerVersion(), L"");
    EXPECT_EQ(one.UpdateState(), 0);
  }
  std::filesystem::remove_all(folder);
}

TEST_F(UpdateCheck, SilentServerEndsWithinTheTimeout) {
  LocalHttpServer server({200, "", true, true});
  check.SetHttpOptions(ShortTimeouts());
  check.SetFirmwareAddress(platform::FromUtf8(server.Address()));
  check.ShowFirmwareVersion(0x0130);
  const auto start = std::chrono::steady_clock::now();
  check.CheckOnlineVersion();
  // A generous bound: the configured 400 ms, not the default 10 s, applied.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(server.Requested());
  EXPECT_THAT(observer.calls, ElementsAre(L"version 130"));
  EXPECT_EQ(check.ServerVersion(), L"");
  EXPECT_EQ(check.UpdateState(), 0);

  std::wstring text = L"untouched";
  // A failed fetch returns -1 and leaves the output string as it was.
  EXPECT_EQ(check.HttpGetText(platform::FromUtf8(server.Address()) + L"/x", text), -1);
  EXPECT_EQ(text, L"untouched");
}

TEST_F(UpdateCheck, OversizedReplyIsCappedAndLeavesNoServerVersion) {
  // 1 << 20 bytes is 1 MiB of '7'; the loop sends it both with and without a length header (the
  // third script field).
  const std::string megabyte(1 << 20, '7');
  for (bool sendLength : {true, false}) {
    SCOPED_TRACE(sendLength);
    LocalHttpServer server({200, megabyte, sendLength, false});
    RecordingObserver obs;
    update::FirmwareUpdateCheck one(obs);
    one.SetHttpOptions(ShortTimeouts());
    one.SetFirmwareAddress(platform::FromUtf8(server.Address()));
    one.ShowFirmwareVersion(0x0130);
    std::wstring text;
    // A reply over the cap is a failure (-1), whatever the header says.
    EXPECT_EQ(one.HttpGetText(platform::FromUtf8(server.Address()) + L"/mouse/version", text), -1);
    EXPECT_EQ(text, L"");
    one.CheckOnlineVersion();
    EXPECT_EQ(one.ServerVersion(), L"");
    EXPECT_THAT(obs.calls, ElementsAre(L"version 130"));
  }
  // Just under the cap is still a reply (too long for a version, though).
  LocalHttpServer server({200, std::string(64 * 1024, '7'), true, false});
  check.SetHttpOptions(ShortTimeouts());
  std::wstring text;
  // 1 is success: all 65536 characters arrive.
  EXPECT_EQ(check.HttpGetText(platform::FromUtf8(server.Address()), text), 1);
  EXPECT_EQ(text.size(), 64u * 1024u);
}

TEST_F(UpdateCheck, CancelStopsATransferWithMinusTwo) {
  LocalHttpServer server({200, "", true, true});
  platform::HttpOptions options;
  // Only the cancel can end this transfer within the test's time, because the limit is 20 s.
  options.totalTimeout = 20s;
  check.SetHttpOptions(options);
  std::thread canceller([&] {
    // Cancelling only after the server has seen the request makes sure the transfer is in
    // progress.
    services_test::WaitUntil([&] { return server.Requested(); }, 10s);
    check.CancelTransfer();
  });
  std::wstring text;
  EXPECT_EQ(check.HttpGetText(platform::FromUtf8(server.Address()), text), -2);
  // Joined after the call returns, so the lambda's references to check and server stay valid.
  canceller.join();
}

TEST_F(UpdateCheck, AddressesThatCannotBeFetched) {
  check.SetHttpOptions(ShortTimeouts());
  const std::wstring addresses[] = {
      L"/mouse/version",                    // an empty firmware address
      L"file:///etc/hostname",              // not http: never read local files
      L"http://127.0.0.1:1/mouse/version",  // nothing listens
      L"http://[::1/x",                     // malformed
  };
  for (const std::wstring& url : addresses) {
    std::wstring text;
    // Every one of these fails with -1 and an empty text, whether it is empty, not http,
    // unreachable or malformed.
    EXPECT_EQ(check.HttpGetText(url, text), -1) << url;
    EXPECT_EQ(text, L"");
  }
  check.ShowFirmwareVersion(0x0130);
  check.CheckOnlineVersion();  // firmware address empty
  EXPECT_THAT(observer.calls, ElementsAre(L"version 130"));
  EXPECT_EQ(check.ServerVersion(), L"");
}

TEST_F(UpdateCheck, SlowDefaultTimeoutsEndASilentCheck) {
  LocalHttpServer server({200, "", true, true});
  check.SetFirmwareAddress(platform::FromUtf8(server.Address()));
  check.ShowFirmwareVersion(0x0130);
  const auto start = std::chrono::steady_clock::now();
  check.CheckOnlineVersion();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The lower and upper bounds together show that a default limit applied, neither skipped nor
  // much exceeded.
  EXPECT_GE(elapsed, 9s);
  EXPECT_LT(elapsed, 15s);
  EXPECT_EQ(check.ServerVersion(), L"");
}

}  // namespace
