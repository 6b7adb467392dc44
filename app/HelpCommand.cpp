/*
 * Holds the one table of command-line options and renders it two ways: as aligned plain-text help
 * and as a roff manual page. It also recognises `--help` and `--version`, and prints the version.
 * Both renderers walk the same `kOptions` rows in order, so a new row shows up in the help and in
 * the manual. The version comes from the device catalog when the catalog has one, and from the
 * build otherwise.
 */
#include "app/HelpCommand.h"

#include <algorithm>
#include <cstring>

#include "catalog/Catalog.h"
#include "platform/Text.h"

#ifndef ORVANE_VERSION
#error "ORVANE_VERSION is set by the build"
#endif

namespace app {

namespace {

// Each row holds the name, an argument placeholder (an empty string when the option takes none)
// and a summary. Summaries end without a period because `PrintManual` adds one.
constexpr CommandLineOption kOptions[] = {
    {"-hide", "", "start in the notification area without showing the window"},
    {"--list", "", "list the supported mice on this machine with the settings read from each, then exit"},
    {"--simulate", "", "use simulated mice instead of the machine's (the demo; also with --list, --screenshot and the settings "
     "options); they keep their settings across runs"},
    {"--fault", "KIND",
     "with --simulate: the simulated mice meet a fault, to see how the program copes: no-reply, bad-status, garbage, "
     "unplug (during the first exchange) or slow (each reply 25 ms late)"},
    {"--post", "MSG WPARAM LPARAM",
     "post a public message to the running instance, then exit (1691 0 610 quits it, 2022 0 0 refreshes its texts)"},
    {"--screenshot", "FILE", "render the window headless after start-up has read the mouse, write the PNG, then exit"},
    {"--tab", "ID", "with --screenshot: the tab to show (1 home, 2 buttons, 3 DPI, 4 macros, 5 lighting, 7 settings)"},
    {"--inspect", "", "print the running instance's window as one line per control, then exit"},
    {"--profile", "N", "make profile N (1, 2, ...) current and write it to the mouse"},
    {"--set", "NAME=VALUE[,VALUE...]",
     "store a setting and write it to the mouse (may be repeated): dpi=V1[,..V6] (stages and count), count=N, "
     "stage=N, rate=HZ, liftoff=1|2, sensor=BITS (4, 8, 16), sleep=MIN, wakeup=0|1, closelight=0|1, "
     "response=MS, light=MODE, brightness=0-4, speed=0-4"},
    {"--export-profile", "FILE", "write the current profile to FILE"},
    {"--import-profile", "FILE", "replace the current profile's settings with FILE's and write them to the mouse"},
    {"--export-macros", "FILE", "write every macro to FILE (the all-macros layout)"},
    {"--export-macro", "NAME FILE", "write the macro NAME, as the macro page shows it, to FILE (the single-macro layout)"},
    {"--import-macros", "FILE", "add the macros of FILE (either layout)"},
    {"--reset-database", "",
     "keep a damaged settings database aside (renamed with the date) and start a fresh one, filled from the mouse "
     "(alone or before other settings options)"},
    {"-autorun", "", "added by the start-with-the-system entry; starts in the notification area when start minimised is chosen"},
    {"--help", "", "print this help, then exit"},
    {"--version", "", "print the version, then exit"},
};

// `argv[0]` is skipped and words must match exactly, so `--help=x` does not count. Null entries
// are passed over.
bool HasArgument(int argc, const char* const* argv, const char* word) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] != nullptr && std::strcmp(argv[i], word) == 0) return true;
  return false;
}

// For example, `--tab` with `ID` gives "--tab ID", while `-hide` stays as it is.
std::string Spelled(const CommandLineOption& option) {
  std::string text = option.name;
  if (*option.argument != '\0') (text += ' ') += option.argument;
  return text;
}

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const CommandLineOption> CommandLineOptions() { return kOptions; }

bool IsHelpCommand(int argc, const char* const* argv) { return HasArgument(argc, argv, "--help"); }

bool IsVersionCommand(int argc, const char* const* argv) { return HasArgument(argc, argv, "--version"); }

int PrintHelp(std::FILE* out) {
  size_t width = 0;
  // The widest spelling sets the column width. "--set NAME=VALUE[,VALUE...]" is 27 characters, so
  // "--tab ID" is padded with 19 spaces before its summary.
  for (const CommandLineOption& option : kOptions) width = std::max(width, Spelled(option).size());
  std::fprintf(out, "Usage: orvane [OPTION]...\n");
  std::fprintf(out, "Configures the supported gaming mice: DPI, report rate, buttons, macros and lighting.\n\n");
  std::fprintf(out, "Options:\n");
  for (const CommandLineOption& option : kOptions)
    std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), Spelled(option).c_str(), option.summary);
  // The caller uses this value as the exit status.
  return 0;
}

namespace {

// Roff text: backslashes as \e, hyphens as minus signs (so options can be
// searched and copied), and a line never starting with a control character.
std::string Roff(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Each character is checked on its own. For example, "a-b\c" becomes "a\-b\ec".
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // A line starting with '.' or an apostrophe would be read as a request. The zero-width `\&` in
  // front makes ".x" print as text.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

// The `.TH` date field is left empty. Each option becomes a `.TP` entry: the name in bold, any
// argument in italics, then the summary with a period added.
int PrintManual(const std::string& version, std::FILE* out) {
  std::fprintf(out, ".TH ORVANE 1 \"\" \"orvane %s\" \"User Commands\"\n", Roff(version).c_str());
  std::fprintf(out, ".SH NAME\norvane \\- configure gaming mice: DPI, report rate, buttons, macros and lighting\n");
  std::fprintf(out, ".SH SYNOPSIS\n.B orvane\n[\\fIOPTION\\fR]...\n");
  std::fprintf(out, ".SH DESCRIPTION\n");
  std::fprintf(out,
               "Orvane configures the supported gaming mice, by cable or through their receiver: DPI stages with "
               "their colours, report rate, lift-off distance, sensor and power options, button functions, macros, "
               "lighting effects and the profiles of each model.\n");
  std::fprintf(out, ".PP\nWithout options it opens its window; a second start shows the running one and exits.\n");
  std::fprintf(out, ".SH OPTIONS\n");
  for (const CommandLineOption& option : kOptions) {
    std::fprintf(out, ".TP\n\\fB%s\\fR", Roff(option.name).c_str());
    if (*option.argument != '\0') std::fprintf(out, " \\fI%s\\fR", Roff(option.argument).c_str());
    std::fprintf(out, "\n%s.\n", Roff(option.summary).c_str());
  }
  std::fprintf(out, ".SH FILES\n");
  // `%%` prints a single '%', so roff receives `\%` in front of the home paths. That keeps those
  // paths from being hyphenated.
  std::fprintf(out, ".TP\n.I /usr/share/orvane/\nThe catalog of supported models (config.xml), their descriptions, the "
                    "language files and the skin.\n");
  std::fprintf(out, ".TP\n.I $XDG_DATA_HOME/Orvane Files/\nThe settings databases and the log "
                    "(default \\fI\\%%~/.local/share/Orvane Files/\\fR).\n");
  std::fprintf(out, ".TP\n.I $XDG_CONFIG_HOME/Orvane/values\nPer-user values (default \\fI\\%%~/.config/Orvane/values\\fR).\n");
  std::fprintf(out, ".TP\n.I /usr/lib/udev/rules.d/70\\-orvane.rules\nLets the logged-in user open the HID interfaces "
                    "of the supported mice and receivers.\n");
  std::fprintf(out, ".SH EXIT STATUS\n0 on success; a command that cannot do its work exits with a non-zero "
                    "status and says why on standard error.\n");
  return 0;
}

// The `#error` above stops the build when this macro is not defined.
std::string BuildVersion() { return ORVANE_VERSION; }

int PrintVersion(const std::filesystem::path& programFolder, std::FILE* out) {
  NullCatalogSink sink;
  // The program folder serves as both catalog locations, and the sink discards the reader's
  // messages.
  const Catalog catalog = ReadDeviceList(programFolder, programFolder, sink, nullptr);
  // An empty catalog version falls back to the build's version. The function returns 0 in either
  // case.
  const std::string version = catalog.version.empty() ? BuildVersion() : platform::ToUtf8(catalog.version);
  std::fprintf(out, "orvane %s\n", version.c_str());
  return 0;
}

}  // namespace app
