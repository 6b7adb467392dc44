// The portal file dialogs against a fake portal on a private bus, the save
// rule, and the scripted test seam.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PrivateBus.h"
#include "TestEnv.h"
#include "platform/filechooser/PortalFileChooser.h"
#include "platform/filechooser/ScriptedFileChooser.h"

namespace {

using namespace std::chrono_literals;
using platform::FileDialogRequest;
using platform::FileDialogResult;
using services_test::BusService;
using services_test::PrivateBus;
using testing::HasSubstr;
namespace fs = std::filesystem;
using Status = FileDialogResult::Status;

// Skips the test, giving the bus's own reason, when the private bus could not be started.
#define REQUIRE_BUS(bus) \
  if (!(bus).Problem().empty()) GTEST_SKIP() << (bus).Problem()

// What the fake portal saw of one call.
struct SeenCall {
  std::string method;
  // title and parent are the second and first string arguments of the call.
  std::string title;
  std::string parent;
  std::map<std::string, std::string> options;  // byte strings without their NUL; filters flattened to "desc|type|pattern;"
};

// The fake portal: answers each dialog with the scripted reply.
class FakePortal {
 public:
  // Answer replies and then emits Response, NoReply never replies, and ReplyThenVanish replies
  // with the handle and then leaves the bus without a Response.
  enum class Mode { Answer, NoReply, ReplyThenVanish };
  struct Script {
    Mode mode = Mode::Answer;
    // The response code the Response signal carries: the tests use 0 for a choice and 1 or 2 for a
    // cancel.
    std::uint32_t code = 0;
    // An empty uri sends a Response whose results dictionary is empty.
    std::string uri;
  };

  FakePortal(const std::string& address, Script script)
      : script_(std::move(script)), service_(address, [this](sd_bus* bus) { return Setup(bus); }) {}

  bool Ready() { return service_.WaitReady(); }
  // The copy is taken under the same mutex that OnDialog holds when it records a call.
  std::vector<SeenCall> Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  // Reads one (sa(us)) filter as "desc|type|pattern;", with one |type|pattern pair per pattern;
  // for example ("Macro (*.xml)", [(0, "*.xml")]) gives "Macro (*.xml)|0|*.xml;". It returns an
  // empty string when no struct is left, which ends the array loop in OnDialog.
  static std::string ReadFilter(sd_bus_message* m) {
    // (sa(us))
    std::string out;
    const char* desc = nullptr;
    if (sd_bus_message_enter_container(m, 'r', "sa(us)") <= 0) return out;
    sd_bus_message_read(m, "s", &desc);
    out = desc;
    sd_bus_message_enter_container(m, 'a', "(us)");
    std::uint32_t type = 0;
    const char* pattern = nullptr;
    while (sd_bus_message_read(m, "(us)", &type, &pattern) > 0) out += "|" + std::to_string(type) + "|" + pattern;
    sd_bus_message_exit_container(m);
    // The first exit leaves the pattern array and the second leaves the filter struct.
    sd_bus_message_exit_container(m);
    return out + ";";
  }

  // Handles both OpenFile and SaveFile: it records the parent, the title and every option, then
  // acts on the script by replying with a request handle and emitting Response on that path.
  static int OnDialog(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<FakePortal*>(userdata);
    SeenCall call;
    call.method = sd_bus_message_get_member(m);
    const char* parent = nullptr;
    const char* title = nullptr;
    sd_bus_message_read(m, "ss", &parent, &title);
    call.title = title;
    call.parent = parent;
    sd_bus_message_enter_container(m, 'a', "{sv}");
    // Each entry is a key and a variant; peeking at the variant's signature chooses how its value
    // is read.
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* key = nullptr;
      sd_bus_message_read(m, "s", &key);
      char type = 0;
      const char* contents = nullptr;
      sd_bus_message_peek_type(m, &type, &contents);
      sd_bus_message_enter_container(m, 'v', contents);
      std::string value;
      if (std::string(contents) == "s") {
        const char* s = nullptr;
        sd_bus_message_read(m, "s", &s);
        value = s;
      } else if (std::string(contents) == "b") {
        int b = 0;
        sd_bus_message_read(m, "b", &b);
        value = b ? "true" : "false";
      } else if (std::string(contents) == "a(sa(us))") {
        sd_bus_message_enter_container(m, 'a', "(sa(us))");
        // The filters value is the concatenation of every entry, so a count of entries shows as a
        // count of semicolons.
        for (std::string f; !(f = ReadFilter(m)).empty();) value += f;
        sd_bus_message_exit_container(m);
      } else if (std::string(contents) == "(sa(us))") {
        value = ReadFilter(m);
      } else if (std::string(contents) == "ay") {
        const void* bytes = nullptr;
        size_t size = 0;
        sd_bus_message_read_array(m, 'y', &bytes, &size);
        value.assign(static_cast<const char*>(bytes), size);
        // The portal takes the name with its NUL; the NUL is marked to be seen.
        if (!value.empty() && value.back() == '\0') value.back() = '$';
      } else {
        // Values of any other type are skipped and recorded as an empty string.
        sd_bus_message_skip(m, contents);
      }
      // The first exit leaves the variant and the second leaves the dictionary entry.
      sd_bus_message_exit_container(m);
      sd_bus_message_exit_container(m);
      call.options[key] = value;
    }
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      self->calls_.push_back(call);
    }
    const Script& script = self->script_;
    if (script.mode == Mode::NoReply) return 1;  // the caller waits for an answer that never comes

    // The unique name loses its leading colon and has its dots turned into underscores, as in the
    // portal's request paths: ":1.42" becomes "1_42".
    std::string sender = sd_bus_message_get_sender(m) + 1;
    for (char& c : sender) {
      if (c == '.') c = '_';
    }
    // The handle is built from the sender and the handle_token it sent, which lets the client know
    // the path ahead of the reply; a call without a token reads an empty entry and gets an empty
    // last segment.
    const std::string handle =
        "/org/freedesktop/portal/desktop/request/" + sender + "/" + call.options["handle_token"];
    // The bus is taken from the message and used for the signal that follows the reply.
    sd_bus* bus = sd_bus_message_get_bus(m);
    const int r = sd_bus_reply_method_return(m, "o", handle.c_str());
    if (script.mode == Mode::ReplyThenVanish) {
      // The client gets its handle but never a Response, and sees the portal leave the bus
      // instead.
      self->service_.Disconnect();
      return r;
    }
    if (script.uri.empty()) {
      // The 0 is the element count of an empty results dictionary.
      sd_bus_emit_signal(bus, handle.c_str(), "org.freedesktop.portal.Request", "Response", "ua{sv}", script.code, 0);
    } else {
      // The results hold one entry, "uris", whose variant is a string array with one URI.
      sd_bus_emit_signal(bus, handle.c_str(), "org.freedesktop.portal.Request", "Response", "ua{sv}", script.code, 1,
                         "uris", "as", 1, script.uri.c_str());
    }
    return r;
  }

  bool Setup(sd_bus* bus) {
    // The vtable is static and shared by every fake; the FakePortal each call belongs to arrives
    // as the userdata given with it.
    static const sd_bus_vtable vtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", OnDialog, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("SaveFile", "ssa{sv}", "o", OnDialog, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    // Setup fails if either the object at the portal path or the portal's bus name cannot be had.
    return sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/portal/desktop",
                                    "org.freedesktop.portal.FileChooser", vtable, this) >= 0 &&
           sd_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0) >= 0;
  }

  Script script_;
  std::mutex mutex_;
  std::vector<SeenCall> calls_;
  // Declared last, so the service starts only once script_, mutex_ and calls_ exist, since its
  // setup callback and OnDialog use them.
  BusService service_;
};

// A base open request with one XML filter; tests change the title, filter or other fields as they
// need.
FileDialogRequest MacroRequest() {
  FileDialogRequest request;
  request.title = L"Open";
  request.filter = {L"Macro (*.xml)", L"*.xml"};
  return request;
}

platform::PortalOptions Options(const std::string& address) {
  platform::PortalOptions options;
  options.busAddress = address;
  // The short call timeout lets the no-reply case fail quickly.
  options.callTimeout = 300ms;
  return options;
}

TEST(PortalFileChooser, OpenDialogAsksWithOneXmlFilter) {
  PrivateBus bus;
  REQUIRE_BUS(bus);
  // In the URI %20 stands for a blank and %25 for a percent sign, and both must be decoded in the
  // path.
  FakePortal portal(bus.Address(), {FakePortal::Mode::Answer, 0, "file:///home/u/My%20Macros/fire%25.xml"});
  ASSERT_TRUE(portal.Ready());
  platform::PortalFileChooser chooser(Options(bus.Address()));

  const FileDialogResult result = chooser.OpenFile(MacroRequest());
  EXPECT_EQ(result.status, Status::Chosen);
  EXPECT_EQ(result.path, fs::path("/home/u/My Macros/fire%.xml"));

  const std::vector<SeenCall> calls = portal.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "OpenFile");
  EXPECT_EQ(calls[0].title, "Open");
  EXPECT_EQ(calls[0].options.at("filters"), "Macro (*.xml)|0|*.xml;");  // exactly one entry
  EXPECT_EQ(calls[0].options.at("current_filter"), "Macro (*.xml)|0|*.xml;");
  // The dialog is asked to be modal and for a single file.
  EXPECT_EQ(calls[0].options.at("modal"), "true");
  EXPECT_EQ(calls[0].options.at("multiple"), "false");
  // No parent or folder given: none asked for.
  EXPECT_EQ(calls[0].parent, "");
  // count 0 means the option was not sent at all.
  EXPECT_EQ(calls[0].options.count("current_folder"), 0u);
}

TEST(PortalFileChooser, ParentWindowAndStartingFolderReachThePortal) {
  PrivateBus bus;
  REQUIRE_BUS(bus);
  // Code 1 is a cancel, so both calls return Cancelled, and the options they sent can still be
  // checked.
  FakePortal portal(bus.Address(), {FakePortal::Mode::Answer, 1, ""});
  ASSERT_TRUE(portal.Ready());
  platform::PortalFileChooser chooser(Options(bus.Address()));

  FileDialogRequest request = MacroRequest();
  request.parentWindow = "x11:3a00007";
  request.startFolder = "/home/u/Documents/My Macros";
  EXPECT_EQ(chooser.OpenFile(request).status, Status::Cancelled);
  EXPECT_EQ(chooser.SaveFile(request).status, Status::Cancelled);
  const std::vector<SeenCall> calls = portal.Calls();
  ASSERT_EQ(calls.size(), 2u);
  for (const SeenCall& call : calls) {
    SCOPED_TRACE(call.method);
    EXPECT_EQ(call.parent, "x11:3a00007");
    // The trailing $ is the NUL sent with the folder's bytes, made visible by the fake.
    EXPECT_EQ(call.options.at("current_folder"), "/home/u/Documents/My Macros$");
  }
}

TEST(PortalFileChooser, CancelReturnsNothing) {
  PrivateBus bus;
  REQUIRE_BUS(bus);
  // Each code gets a new portal, and the one before it leaves the bus at the end of its loop
  // round.
  for (std::uint32_t code : {1u, 2u}) {
    FakePortal portal(bus.Address(), {FakePortal::Mode::Answer, code, ""});
    ASSERT_TRUE(portal.Ready());
    const FileDialogResult result = platform::PortalFileChooser(Options(bus.Address())).OpenFile(MacroRequest());
    EXPECT_EQ(result.status, Status::Cancelled) << code;
    EXPECT_TRUE(result.path.empty());
  }
}

TEST(PortalFileChooser, SaveAddsTheExtensionAndAsksBeforeOverwriting) {
  PrivateBus bus;
  REQUIRE_BUS(bus);
  testenv::TempDir dir;
  testenv::WriteFile(dir.Path() / "old.xml", "<profile/>");
  // The fake answers with this folder's file URI followed by the name the user typed.
  const std::string base = "file://" + dir.Path().string() + "/";

  struct Case {
    const char* typed;
    int confirm;  // -1 no question expected, 0 says no, 1 says yes
    Status status;
    const char* result;
  };
  const Case cases[] = {
      {"Office", -1, Status::Chosen, "Office.xml"},   // new name: extension added
      {"old", 0, Status::Cancelled, ""},              // becomes an existing file: asked, no
      {"old", 1, Status::Chosen, "old.xml"},          // asked, yes
      {"old.xml", -1, Status::Chosen, "old.xml"},     // the portal asked about this very name
      {"notes.txt", -1, Status::Chosen, "notes.txt"}, // an extension of the user's own stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FakePortal portal(bus.Address(), {FakePortal::Mode::Answer, 0, base + c.typed});
    ASSERT_TRUE(portal.Ready());
    FileDialogRequest request = MacroRequest();
    request.title = L"Save";
    request.filter = {L"Profile (*.xml)", L"*.xml"};
    request.suggestedName = L"Profile 1";
    int asked = 0;
    // The question comes only when adding the filter's extension makes the name of a file that
    // already exists; it is passed that final path.
    request.confirmOverwrite = [&](const fs::path& p) {
      ++asked;
      EXPECT_EQ(p, dir.Path() / "old.xml");
      return c.confirm == 1;
    };
    const FileDialogResult result = platform::PortalFileChooser(Options(bus.Address())).SaveFile(request);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(asked, c.confirm == -1 ? 0 : 1);
    // A cancelled save returns an empty path.
    EXPECT_EQ(result.path, c.status == Status::Chosen ? dir.Path() / c.result : fs::path());
    ASSERT_EQ(portal.Calls().size(), 1u);
    EXPECT_EQ(portal.Calls()[0].method, "SaveFile");
    // The suggested name goes to the portal as current_name without an extension added.
    EXPECT_EQ(portal.Calls()[0].options.at("current_name"), "Profile 1");
    EXPECT_EQ(portal.Calls()[0].options.at("filters"), "Profile (*.xml)|0|*.xml;");
  }
  // Without a question to ask, an existing file is never overwritten.
  FakePortal portal(bus.Address(), {FakePortal::Mode::Answer, 0, base + "old"});
  ASSERT_TRUE(portal.Ready());
  // "old" becomes old.xml, which exists, and MacroRequest has no confirmOverwrite, so the save is
  // cancelled.
  EXPECT_EQ(platform::PortalFileChooser(Options(bus.Address())).SaveFile(MacroRequest()).status, Status::Cancelled);
}

TEST(PortalFileChooser, MissingOrBrokenPortalGivesAClearMessage) {
  PrivateBus bus;
  REQUIRE_BUS(bus);
  {
    // No fake runs on the bus here, so nothing owns the portal's name.
    const FileDialogResult result = platform::PortalFileChooser(Options(bus.Address())).OpenFile(MacroRequest());
    EXPECT_EQ(result.status, Status::Unavailable);
    EXPECT_THAT(result.message, HasSubstr(L"desktop portal"));
  }
  {
    FakePortal silent(bus.Address(), {FakePortal::Mode::NoReply, 0, ""});
    ASSERT_TRUE(silent.Ready());
    // The call gets no reply and runs into the 300 ms call timeout.
    const FileDialogResult result = platform::PortalFileChooser(Options(bus.Address())).OpenFile(MacroRequest());
    EXPECT_EQ(result.status, Status::Unavailable);
    EXPECT_THAT(result.message, HasSubstr(L"desktop portal"));
  }
  {
    FakePortal vanishing(bus.Address(), {FakePortal::Mode::ReplyThenVanish, 0, ""});
    ASSERT_TRUE(vanishing.Ready());
    // The portal replies with a handle but leaves before any Response, and the message says that
    // it left the session.
    const FileDialogResult result = platform::PortalFileChooser(Options(bus.Address())).SaveFile(MacroRequest());
    EXPECT_EQ(result.status, Status::Unavailable);
    EXPECT_THAT(result.message, HasSubstr(L"left the session"));
  }
  {
    FakePortal web(bus.Address(), {FakePortal::Mode::Answer, 0, "https://example.org/a.xml"});
    ASSERT_TRUE(web.Ready());
    // A Response with a URI that is not a file URI is reported as Unavailable.
    const FileDialogResult result = platform::PortalFileChooser(Options(bus.Address())).OpenFile(MacroRequest());
    EXPECT_EQ(result.status, Status::Unavailable);
    EXPECT_THAT(result.message, HasSubstr(L"not a local file"));
  }
}

TEST(PortalFileChooser, WithoutSessionBus) {
  testenv::TempDir dir;
  // A bus address whose socket does not exist gives the "no session bus" message.
  const FileDialogResult result =
      platform::PortalFileChooser(Options("unix:path=" + (dir.Path() / "none").string())).OpenFile(MacroRequest());
  EXPECT_EQ(result.status, Status::Unavailable);
  EXPECT_THAT(result.message, HasSubstr(L"no session bus"));
}

TEST(PortalFileChooser, PathFromUri) {
  struct Case {
    const char* uri;
    const char* path;
  };
  // File URIs with an empty host or localhost are decoded to paths; any other host, an encoded
  // NUL, a short or non-hex escape, another scheme, or no path at all gives an empty path.
  const Case cases[] = {
      {"file:///home/u/a.xml", "/home/u/a.xml"},
      {"file://localhost/home/u/a.xml", "/home/u/a.xml"},
      {"file:///a%20b/%E6%96%87.xml", "/a b/\xE6\x96\x87.xml"},
      {"file://otherhost/a.xml", ""},
      {"file:///a%00b", ""},
      {"file:///a%2", ""},
      {"file:///a%zz", ""},
      {"https://example.org/a.xml", ""},
      {"file:", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::PortalFileChooser::PathFromUri(c.uri), fs::path(c.path)) << c.uri;
}

TEST(ScriptedFileChooser, StandsInForTheDialogs) {
  testenv::TempDir dir;
  testenv::WriteFile(dir.Path() / "taken.xml", "x");
  platform::ScriptedFileChooser scripted;
  // SetCurrent replaces the chooser that Current returns.
  platform::FileChooser::SetCurrent(&scripted);
  platform::FileChooser& chooser = platform::FileChooser::Current();
  EXPECT_EQ(&chooser, &scripted);

  scripted.Answer(dir.Path() / "in.xml");
  scripted.Answer(std::nullopt);
  // An answer without an extension gets the filter's .xml on saving.
  scripted.Answer(dir.Path() / "out");
  // "taken" becomes taken.xml, which exists, and no confirmOverwrite is given.
  scripted.Answer(dir.Path() / "taken");
  EXPECT_EQ(chooser.OpenFile(MacroRequest()).path, dir.Path() / "in.xml");
  EXPECT_EQ(chooser.OpenFile(MacroRequest()).status, Status::Cancelled);
  EXPECT_EQ(chooser.SaveFile(MacroRequest()).path, dir.Path() / "out.xml");
  EXPECT_EQ(chooser.SaveFile(MacroRequest()).status, Status::Cancelled);  // would overwrite, nobody agreed
  EXPECT_EQ(chooser.OpenFile(MacroRequest()).status, Status::Cancelled);  // nothing scripted
  // The fifth call is recorded as well, although nothing was scripted for it.
  ASSERT_EQ(scripted.Requests().size(), 5u);
  // Requests()[2] is the first save, so save marks SaveFile calls.
  EXPECT_TRUE(scripted.Requests()[2].save);
  EXPECT_EQ(scripted.Requests()[2].request.filter.description, L"Macro (*.xml)");

  // nullptr restores the default chooser, which is a PortalFileChooser.
  platform::FileChooser::SetCurrent(nullptr);
  EXPECT_NE(dynamic_cast<platform::PortalFileChooser*>(&platform::FileChooser::Current()), nullptr);
}

}  // namespace
