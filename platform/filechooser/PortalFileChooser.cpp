/*
 * Shows the desktop portal's open or save dialog over the session bus and turns its answer into a
 * FileDialogResult. Run opens a session bus connection, subscribes to the Response signal on the
 * request path it predicts from the connection's unique name and a per-process token, and also
 * watches for the portal's bus name losing its owner; only then does it call OpenFile or SaveFile
 * with the options AppendOptions builds. It pumps the bus until OnResponse or OnPortalOwner sets a
 * flag in the Pending they share with it, or the response time-out passes. The first URI the
 * portal returns becomes a local path through PathFromUri, and SaveFile then applies
 * FinishSavePath.
 */
#include "platform/filechooser/PortalFileChooser.h"

// Index
//   1. URIs
//   2. The request: options, the Response signal, the portal leaving
//   3. Run: call, wait, answer

#include <systemd/sd-bus.h>
#include <time.h>

#include <atomic>
#include <cstring>

#include "platform/Text.h"
#include "platform/dbus/SessionBus.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";

// Joined with the process id in Run's token, so each request of this process gets its own
// handle_token and so its own request path.
std::atomic<unsigned> g_tokenCounter{0};

const wchar_t* const kNoPortal =
    L"No file dialog is available: the desktop portal (xdg-desktop-portal) is not running on this session.";

// --- 1. URIs -------------------------------------------------------------------

int HexValue(char c) {
  // Returns -1 for any character that is not a hex digit, which PathFromUri treats as a broken
  // escape; 'B' gives 11.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// --- 2. The request --------------------------------------------------------------

struct Pending {
  bool answered = false;
  bool portalGone = false;
  // Only OnResponse writes it; a value other than 0 leaves nothing chosen in Run.
  std::uint32_t code = 2;
  std::string uri;
};

// Marks the request answered once the response code reads, then walks the results dictionary and
// keeps only the first entry of "uris"; other keys have their variant skipped. If even the code
// cannot be read the signal is ignored and Run goes on waiting. Returns 0 so sd-bus keeps
// dispatching.
int OnResponse(sd_bus_message* m, void* userdata, sd_bus_error*) {
  auto* pending = static_cast<Pending*>(userdata);
  std::uint32_t code = 2;
  if (sd_bus_message_read(m, "u", &code) < 0) return 0;
  pending->answered = true;
  pending->code = code;
  // When the results cannot be entered, answered and code are already set and uri stays empty, so
  // a code of 0 ends as "not a local file" in Run.
  if (sd_bus_message_enter_container(m, 'a', "{sv}") <= 0) return 0;
  while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
    const char* key = nullptr;
    if (sd_bus_message_read(m, "s", &key) < 0) break;
    if (std::strcmp(key, "uris") == 0 && sd_bus_message_enter_container(m, 'v', "as") > 0) {
      char** uris = nullptr;
      if (sd_bus_message_read_strv(m, &uris) >= 0 && uris != nullptr) {
        if (uris[0] != nullptr) pending->uri = uris[0];
        // sd_bus_message_read_strv hands over a newly allocated array and strings, so both are
        // freed here.
        for (char** u = uris; *u != nullptr; ++u) std::free(*u);
        std::free(uris);
      }
      sd_bus_message_exit_container(m);
    } else {
      sd_bus_message_skip(m, "v");
    }
    sd_bus_message_exit_container(m);
  }
  return 0;
}

// NameOwnerChanged with an empty new owner means the portal's name has no owner any more; a name
// that merely changes owner is ignored.
int OnPortalOwner(sd_bus_message* m, void* userdata, sd_bus_error*) {
  const char* name = nullptr;
  const char* oldOwner = nullptr;
  const char* newOwner = nullptr;
  if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) >= 0 && newOwner[0] == '\0') {
    static_cast<Pending*>(userdata)->portalGone = true;
  }
  return 0;
}

// With unique name ":1.42" and token "orvane4242_1" the result is
// "/org/freedesktop/portal/desktop/request/1_42/orvane4242_1".
std::string RequestPath(const char* uniqueName, const std::string& token) {
  // ":1.42" becomes "1_42", as the portal builds it.
  std::string sender = uniqueName != nullptr && uniqueName[0] == ':' ? uniqueName + 1 : "";
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Each step runs only while r is not negative, so the first failure is what gets returned and Run
// then discards the message. The filter is sent only for a non-empty pattern, "multiple" only for
// open, "current_name" only for save.
int AppendOptions(sd_bus_message* m, bool save, const FileDialogRequest& request, const std::string& token) {
  const std::string description = ToUtf8(request.filter.description);
  const std::string pattern = ToUtf8(request.filter.pattern);
  int r = sd_bus_message_open_container(m, 'a', "{sv}");
  if (r >= 0) r = sd_bus_message_append(m, "{sv}", "handle_token", "s", token.c_str());
  if (r >= 0) r = sd_bus_message_append(m, "{sv}", "modal", "b", 1);
  if (r >= 0 && !pattern.empty()) {
    // One file type: [(description, [(0 = glob, pattern)])], also preselected.
    r = sd_bus_message_append(m, "{sv}", "filters", "a(sa(us))", 1, description.c_str(), 1, 0u, pattern.c_str());
    if (r >= 0) {
      r = sd_bus_message_append(m, "{sv}", "current_filter", "(sa(us))", description.c_str(), 1, 0u,
                                pattern.c_str());
    }
  }
  if (r >= 0 && !save) r = sd_bus_message_append(m, "{sv}", "multiple", "b", 0);
  if (r >= 0 && save && !request.suggestedName.empty()) {
    r = sd_bus_message_append(m, "{sv}", "current_name", "s", ToUtf8(request.suggestedName).c_str());
  }
  if (r >= 0 && !request.startFolder.empty()) {
    // A byte string with its NUL, as the portal takes file names.
    const std::string& folder = request.startFolder.native();
    // Built entry by entry so the folder can go in as a raw byte array through append_array; the
    // two closes end the variant and then the entry, and the last close below ends the dictionary.
    r = sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(m, "s", "current_folder");
    if (r >= 0) r = sd_bus_message_open_container(m, 'v', "ay");
    if (r >= 0) r = sd_bus_message_append_array(m, 'y', folder.c_str(), folder.size() + 1);
    if (r >= 0) r = sd_bus_message_close_container(m);
    if (r >= 0) r = sd_bus_message_close_container(m);
  }
  if (r >= 0) r = sd_bus_message_close_container(m);
  return r;
}

// Monotonic, so wall clock changes cannot move the deadline; microseconds match what sd_bus_wait
// takes.
std::uint64_t NowMicroseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

FileDialogResult Unavailable(const std::wstring& message) {
  FileDialogResult result;
  result.status = FileDialogResult::Status::Unavailable;
  result.message = message;
  return result;
}

}  // namespace

fs::path PortalFileChooser::PathFromUri(const std::string& uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.compare(0, kScheme.size(), kScheme) != 0) return {};
  std::string_view rest = std::string_view(uri).substr(kScheme.size());
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return {};
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return {};
  std::string path;
  const std::string_view encoded = rest.substr(slash);
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%') {
      // i + 2 < size makes sure both digits exist; a trailing "%4" gets hi = -1, hence lo = -1,
      // and is rejected.
      const int hi = i + 2 < encoded.size() ? HexValue(encoded[i + 1]) : -1;
      const int lo = hi >= 0 ? HexValue(encoded[i + 2]) : -1;
      if (lo < 0 || (hi == 0 && lo == 0)) return {};  // broken escape or NUL
      path += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      path += encoded[i];
    }
  }
  return path;
}

PortalFileChooser::PortalFileChooser(PortalOptions options) : options_(std::move(options)) {}

FileDialogResult PortalFileChooser::OpenFile(const FileDialogRequest& request) { return Run(false, request); }

FileDialogResult PortalFileChooser::SaveFile(const FileDialogRequest& request) {
  FileDialogResult result = Run(true, request);
  // Cancelled and Unavailable pass through unchanged; only a chosen path gets the extension and
  // overwrite rule.
  if (result.status != FileDialogResult::Status::Chosen) return result;
  return FinishSavePath(result.path, request);
}

// --- 3. Run -------------------------------------------------------------------------

FileDialogResult PortalFileChooser::Run(bool save, const FileDialogRequest& request) {
  std::string error;
  // Every object Run creates is released at the end whichever branch it leaves by, so the code
  // below returns only through that cleanup.
  sd_bus* bus = OpenSessionBus(options_.busAddress, &error);
  if (bus == nullptr) {
    return Unavailable(L"No file dialog is available: there is no session bus (" + FromUtf8(error) + L").");
  }
  // The count is multiplied by 1000 to give sd-bus microseconds, so callTimeout is read as
  // milliseconds: 5000 becomes 5,000,000.
  sd_bus_set_method_call_timeout(bus, static_cast<std::uint64_t>(options_.callTimeout.count()) * 1000u);

  Pending pending;
  sd_bus_slot* responseSlot = nullptr;
  sd_bus_slot* ownerSlot = nullptr;
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error callError = SD_BUS_ERROR_NULL;
  FileDialogResult result;
  const char* unique = nullptr;
  // For process 4242's first request this is "orvane4242_1"; letters, digits and underscore keep
  // it usable as an object path element.
  const std::string token = "orvane" + std::to_string(::getpid()) + "_" + std::to_string(++g_tokenCounter);
  std::string path;

  // The Response match stands before the call, so an answer cannot slip by.
  int r = sd_bus_get_unique_name(bus, &unique);
  if (r >= 0) {
    path = RequestPath(unique, token);
    r = sd_bus_match_signal(bus, &responseSlot, nullptr, path.c_str(), kRequestInterface, "Response", OnResponse,
                            &pending);
  }
  if (r >= 0) {
    // Added before the call too, so a portal that leaves while its dialog is open ends the wait
    // instead of running to the deadline, or forever when there is none.
    r = sd_bus_add_match(bus, &ownerSlot,
                         "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                         "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                         "arg0='org.freedesktop.portal.Desktop'",
                         OnPortalOwner, &pending);
  }
  if (r >= 0) r = sd_bus_message_new_method_call(bus, &call, kPortalName, kPortalPath, kChooserInterface,
                                                 save ? "SaveFile" : "OpenFile");
  if (r >= 0) r = sd_bus_message_append(call, "ss", request.parentWindow.c_str(), ToUtf8(request.title).c_str());
  if (r >= 0) r = AppendOptions(call, save, request, token);
  // Covers a failure of any step above, matches included; sd-bus returns negative errno values,
  // hence strerror(-r).
  if (r < 0) {
    result = Unavailable(L"The file dialog could not be asked for (" + FromUtf8(std::strerror(-r)) + L").");
  } else {
    r = sd_bus_call(bus, call, static_cast<std::uint64_t>(options_.callTimeout.count()) * 1000u, &callError, &reply);
    const char* handle = nullptr;
    // callError.name is set when the bus answered with an error reply; otherwise only the errno in
    // r explains the failure.
    if (r < 0 || sd_bus_message_read(reply, "o", &handle) < 0) {
      result = Unavailable(std::wstring(kNoPortal) + L" (" +
                           FromUtf8(callError.name != nullptr ? callError.name : std::strerror(-r)) + L")");
    } else {
      if (path != handle) {
        // An older portal chose its own request path.
        responseSlot = sd_bus_slot_unref(responseSlot);
        r = sd_bus_match_signal(bus, &responseSlot, nullptr, handle, kRequestInterface, "Response", OnResponse,
                                &pending);
        path = handle;
      }
      // A responseTimeout of zero or less means no limit, marked by UINT64_MAX; 60000 gives now
      // plus 60,000,000 microseconds.
      const std::uint64_t deadline =
          options_.responseTimeout.count() > 0
              ? NowMicroseconds() + static_cast<std::uint64_t>(options_.responseTimeout.count()) * 1000u
              : UINT64_MAX;
      while (r >= 0 && !pending.answered && !pending.portalGone) {
        // A positive result means a message was handled and more may be queued, so the loop runs
        // again without waiting; the flags are tested again because the callbacks set them inside
        // sd_bus_process.
        r = sd_bus_process(bus, nullptr);
        if (r > 0 || pending.answered || pending.portalGone) continue;
        if (r < 0) break;
        const std::uint64_t now = NowMicroseconds();
        if (now >= deadline) break;
        // Waits only for the time left; UINT64_MAX asks sd_bus_wait to wait without a limit.
        r = sd_bus_wait(bus, deadline == UINT64_MAX ? UINT64_MAX : deadline - now);
      }
      if (pending.answered) {
        // 0 is the portal's success code; only then is the URI used.
        if (pending.code == 0) {
          result.path = PathFromUri(pending.uri);
          if (result.path.empty()) {
            result = Unavailable(L"The chosen file is not a local file.");
          } else {
            result.status = FileDialogResult::Status::Chosen;
          }
        }
        // 1 (cancelled) and 2 (ended otherwise): nothing chosen.
      } else {
        if (!pending.portalGone) {
          // Take the dialog away rather than leave it without a listener.
          sd_bus_call_method(bus, kPortalName, path.c_str(), kRequestInterface, "Close", nullptr, nullptr, "");
        }
        result = Unavailable(pending.portalGone
                                 ? L"The file dialog ended unexpectedly: the desktop portal left the session."
                                 : L"The file dialog did not answer in time.");
      }
    }
  }
  // The sd-bus unref and free calls accept null, so this cleanup holds for every branch, including
  // those that never created a reply or a slot.
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  sd_bus_error_free(&callError);
  sd_bus_slot_unref(responseSlot);
  sd_bus_slot_unref(ownerSlot);
  sd_bus_flush_close_unref(bus);
  return result;
}

}  // namespace platform
