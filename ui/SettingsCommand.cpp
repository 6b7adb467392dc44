/*
 * Turns command-line words into a SettingsRequest, checks the request against the connected mouse,
 * its model and the settings store, then stores the values and queues device jobs.
 * ParseSettingsRequest checks each word against fixed tables: setting names with value ranges, and
 * file options as pointers to request members. It refuses the whole request at the first error,
 * and Words turns a request back into such words. ApplySettingsRequest makes every check that can
 * refuse before it changes anything; it then switches profile, imports, stores all --set values in
 * one store transaction, queues the jobs and writes the exports last. ResetDamagedDatabase sets a
 * damaged store aside and queues a reload.
 */
#include "ui/SettingsCommand.h"

// Index
//   1. The settings and their fixed ranges
//   2. Parsing
//   3. Checks against the mouse and the model
//   4. Storing and queueing

#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>

#include "device/Commands.h"
#include "device/DefaultLights.h"
#include "device/DeviceManager.h"
#include "device/DeviceSequences.h"
#include "device/DeviceWorker.h"
#include "device/DpiCodec.h"
#include "device/ProfileMapping.h"
#include "platform/Text.h"
#include "shell/Log.h"
#include "store/ExchangeImporter.h"
#include "store/ExchangeReader.h"
#include "store/ExchangeRecords.h"
#include "store/ExchangeWriter.h"
#include "store/SettingsStore.h"
#include "ui/DeviceMainDlg.h"
#include "ui/ProfileExchange.h"
#include "ui/pages/MacroPage.h"

namespace ui {

namespace {

// --- 1. The settings and their fixed ranges ---------------------------------------------------

struct SettingRule {
  // The word before '=' in --set; FindRule compares it exactly, so case matters.
  const char* name;
  // minCount and maxCount bound how many comma-separated values the setting takes; only dpi allows
  // more than one.
  int minCount;
  int maxCount;
  // low and high bound each single value; rate, sensor and sleep then narrow it further with their
  // own checks.
  int low;
  int high;
  // The text that ends every error about this setting, after "it takes".
  const char* help;
};
// This table supplies the names that FindRule accepts and that the unknown-setting error lists.
// The transaction in ApplySettingsRequest stores a name only through its own branch, and its last
// branch passes over any name it does not know.
constexpr SettingRule kSettings[] = {
    {"dpi", 1, 6, 50, 30000, "1 to 6 DPI values (50 to 30000), separated by commas"},
    {"count", 1, 1, 1, 6, "a stage count from 1 to 6"},
    {"stage", 1, 1, 1, 6, "a stage from 1 to 6"},
    {"rate", 1, 1, 125, 8000, "a report rate in Hz: 125, 250, 500, 1000, 2000, 4000 or 8000"},
    {"liftoff", 1, 1, 1, 2, "1 or 2 (mm)"},
    {"sensor", 1, 1, 0, 28, "a sum of 4, 8 and 16"},
    {"sleep", 1, 1, 1, 30, "1, 2, 3, 5, 10, 20 or 30 (minutes)"},
    {"wakeup", 1, 1, 0, 1, "0 or 1"},
    {"closelight", 1, 1, 0, 1, "0 or 1"},
    {"response", 1, 1, 0, 20, "0 to 20 (ms)"},
    {"light", 1, 1, 0, 15, "a light mode number"},
    {"brightness", 1, 1, 0, kLightLevelMax, "0 to 4, as the lighting page's 0 to 100 %"},
    {"speed", 1, 1, 0, kLightLevelMax, "0 to 4"},
};

// A linear search that returns nullptr for an unknown name; the parser turns that into an error
// listing every name.
const SettingRule* FindRule(std::string_view name) {
  for (const SettingRule& rule : kSettings) {
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

// The sleep minutes accepted; the range 1 to 30 alone would let through values such as 4.
constexpr int kSleepChoices[] = {1, 2, 3, 5, 10, 20, 30};

// Maps a rate in Hz to a device code by asking ReportRateHz for each known code. It returns 0 when
// no code gives that rate, and the parser refuses such a rate even inside the 125 to 8000 range.
int RateCode(int hz) {
  for (int code : {8, 4, 2, 1, 16, 32, 64}) {
    if (mouseproto::ReportRateHz(code) == hz) return code;
  }
  return 0;
}

// Parses the whole text with std::from_chars, which must consume all of it, so "12a", " 12" and
// "+12" fail. "-3" parses and is left to the range checks, and an empty piece fails.
bool ParseInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// Ties an option word to the request member it fills, so parsing and Words walk the same table.
struct FileOption {
  const char* name;
  std::filesystem::path SettingsRequest::*field;
};
constexpr FileOption kFileOptions[] = {
    {"--export-profile", &SettingsRequest::exportProfile},
    {"--import-profile", &SettingsRequest::importProfile},
    {"--export-macros", &SettingsRequest::exportMacros},
    {"--import-macros", &SettingsRequest::importMacros},
};

// The only settings word that takes no value.
constexpr const char* kResetDatabase = "--reset-database";
// Takes two values: a macro name and then a file name.
constexpr const char* kExportMacro = "--export-macro";

// Tells whether a word starts a settings option. "--simulate" and "-hide" are not such words, so
// they alone never make a settings command, though the parser passes over them.
bool IsSettingsWord(std::string_view word) {
  if (word == "--profile" || word == "--set" || word == kResetDatabase || word == kExportMacro) return true;
  for (const FileOption& option : kFileOptions) {
    if (word == option.name) return true;
  }
  return false;
}

}  // namespace

// True when nothing would be done; a reset alone counts as something. exportMacroName is not
// looked at because the parser sets it only together with exportMacro.
bool SettingsRequest::Empty() const {
  return !profile && sets.empty() && exportProfile.empty() && importProfile.empty() && exportMacros.empty() &&
         importMacros.empty() && exportMacro.empty() && !resetDatabase;
}

// Rebuilds the request's command-line words in a fixed order: reset, profile, sets, file options,
// then the single macro export. Each value is in the form ParseSettingsRequest reads, so dpi {400,
// 800} becomes "--set" "dpi=400,800".
std::vector<std::string> SettingsRequest::Words() const {
  std::vector<std::string> words;
  if (resetDatabase) words.push_back(kResetDatabase);
  if (profile) {
    words.push_back("--profile");
    words.push_back(std::to_string(*profile));
  }
  for (const Assignment& set : sets) {
    std::string text = set.name + "=";
    for (size_t i = 0; i < set.values.size(); ++i) text += (i == 0 ? "" : ",") + std::to_string(set.values[i]);
    words.push_back("--set");
    words.push_back(text);
  }
  for (const FileOption& option : kFileOptions) {
    // Reads the member this option names through the pointer to member; an empty path means the
    // option was not given.
    const std::filesystem::path& path = this->*(option.field);
    if (path.empty()) continue;
    words.push_back(option.name);
    words.push_back(path.string());
  }
  if (!exportMacro.empty()) {
    words.push_back(kExportMacro);
    // The name comes before the file, the order the parser expects.
    words.push_back(exportMacroName);
    words.push_back(exportMacro.string());
  }
  return words;
}

// --- 2. Parsing ----------------------------------------------------------------------------

bool IsSettingsCommand(const std::vector<std::string>& words) {
  // A single settings word anywhere makes the whole command line a settings command.
  return std::any_of(words.begin(), words.end(), [](const std::string& w) { return IsSettingsWord(w); });
}

bool ParseSettingsRequest(const std::vector<std::string>& words, SettingsRequest& out, std::string* error) {
  // out starts empty and fail empties it again, so a caller never sees half a request.
  out = SettingsRequest();
  const auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    out = SettingsRequest();
    return false;
  };
  std::set<std::string> seen;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // These two words may come with settings options and are ignored here.
    if (word == "--simulate" || word == "-hide") continue;
    if (!IsSettingsWord(word)) return fail("unknown option \"" + word + "\" (see --help)");
    if (word == kResetDatabase) {
      out.resetDatabase = true;
      continue;
    }
    if (word == kExportMacro) {
      // Both following words must exist: at index i of n words, i + 2 must be below n.
      if (i + 2 >= words.size()) return fail(word + " needs a macro name and a file name");
      if (!out.exportMacro.empty()) return fail(word + " is given twice");
      const std::string& name = words[++i];
      const std::string& file = words[++i];
      if (name.empty()) return fail(word + " needs a macro name");
      if (file.empty()) return fail(word + " needs a file name");
      std::error_code ec;
      out.exportMacroName = name;
      // Made absolute now, relative to this process's current directory; a name that cannot be
      // resolved refuses the request.
      out.exportMacro = std::filesystem::absolute(file, ec);
      if (ec) return fail("cannot use the file name \"" + file + "\"");
      continue;
    }
    // Every remaining option takes exactly one value, the next word, whatever it looks like.
    if (i + 1 >= words.size()) return fail(word + " needs a value");
    const std::string& value = words[++i];
    if (word == "--profile") {
      int profile = 0;
      if (out.profile) return fail("--profile is given twice");
      // Only the lower bound is checked here; ApplySettingsRequest checks against the store
      // whether the profile exists.
      if (!ParseInt(value, profile) || profile < 1) return fail("--profile takes a profile number (1, 2, ...), not \"" + value + "\"");
      out.profile = profile;
      continue;
    }
    if (word == "--set") {
      const size_t eq = value.find('=');
      // The name must not be empty, so "=5" is refused, as is "dpi" with no '='.
      if (eq == std::string::npos || eq == 0) return fail("--set takes NAME=VALUE, not \"" + value + "\"");
      const std::string name = value.substr(0, eq);
      const SettingRule* rule = FindRule(name);
      if (rule == nullptr) {
        std::string names;
        for (const SettingRule& r : kSettings) names += std::string(names.empty() ? "" : ", ") + r.name;
        return fail("unknown setting \"" + name + "\"; the settings are " + names);
      }
      // seen holds every name already set, so the same setting given twice is refused instead of
      // the later one winning.
      if (!seen.insert(name).second) return fail("the setting \"" + name + "\" is given twice");
      SettingsRequest::Assignment set;
      set.name = name;
      std::string_view rest = std::string_view(value).substr(eq + 1);
      // Splits the text after '=' at commas: "400,800" gives "400" then "800". An empty piece, as
      // in "400,," or "dpi=", fails ParseInt, and each number must lie in the rule's low to high
      // range.
      for (;;) {
        const size_t comma = rest.find(',');
        int number = 0;
        if (!ParseInt(rest.substr(0, comma), number) || number < rule->low || number > rule->high) {
          return fail("bad value for " + name + " (\"" + value.substr(eq + 1) + "\"): it takes " + rule->help);
        }
        set.values.push_back(number);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
      // Then the number of values is checked: seven dpi values exceed maxCount 6, and any second
      // value for a single-valued setting fails.
      if (int(set.values.size()) < rule->minCount || int(set.values.size()) > rule->maxCount) {
        return fail("bad value for " + name + ": it takes " + rule->help);
      }
      // The settings checked below take only one value, so the first one is the whole setting.
      const int v = set.values.front();
      if (name == "rate" && RateCode(v) == 0) return fail("bad value for rate (" + std::to_string(v) + "): it takes " + rule->help);
      // 0x1C is 4 + 8 + 16, so any bit outside those three fails: 12 passes, 2 does not.
      if (name == "sensor" && (v & ~0x1C) != 0) return fail("bad value for sensor (" + std::to_string(v) + "): it takes " + rule->help);
      if (name == "sleep" && std::find(std::begin(kSleepChoices), std::end(kSleepChoices), v) == std::end(kSleepChoices)) {
        return fail("bad value for sleep (" + std::to_string(v) + "): it takes " + rule->help);
      }
      out.sets.push_back(std::move(set));
      continue;
    }
    // Only file options remain here; the matching entry fills its member with an absolute path, as
    // --export-macro does.
    for (const FileOption& option : kFileOptions) {
      if (word != option.name) continue;
      std::filesystem::path& path = out.*(option.field);
      if (!path.empty()) return fail(word + " is given twice");
      if (value.empty()) return fail(word + " needs a file name");
      std::error_code ec;
      path = std::filesystem::absolute(value, ec);
      if (ec) return fail("cannot use the file name \"" + value + "\"");
    }
  }
  // A request with nothing in it, such as one made only of skipped words, is refused.
  if (out.Empty()) return fail("nothing to do");
  return true;
}

// --- 3. Checks against the mouse and the model ---------------------------------------------------

namespace {

// Returns the first assignment with that name; the parser allows at most one per name.
const SettingsRequest::Assignment* Find(const SettingsRequest& request, const char* name) {
  for (const SettingsRequest::Assignment& set : request.sets) {
    if (set.name == name) return &set;
  }
  return nullptr;
}

// The first macro whose name, as the macro page shows it, or stored name is
// the one given; 0 when there is none.
int FindMacroByShownName(SettingsStore& store, const std::wstring& name) {
  std::vector<MacroRecord> macros;
  store.ListMacros(macros);
  // Shown names are searched first, so a macro shown under the name wins over another macro whose
  // stored name is the same.
  for (const MacroRecord& macro : macros) {
    if (MacroPage::DisplayName(macro.name) == name) return macro.macro_id;
  }
  for (const MacroRecord& macro : macros) {
    if (macro.name == name) return macro.macro_id;
  }
  return 0;
}

// Tells whether the store lists that profile number.
bool ProfileExists(SettingsStore& store, int profile) {
  std::vector<ProfileRecord> profiles;
  store.ListProfiles(profiles);
  return std::any_of(profiles.begin(), profiles.end(), [&](const ProfileRecord& p) { return p.profile == profile; });
}

// Sets exit code 1 and the message. Callers use it only for refusals made before anything is
// stored, which is why the ending is fixed.
std::string Refused(CommandOutcome& outcome, const std::string& why) {
  outcome.exitCode = 1;
  outcome.message = why + "; nothing was changed\n";
  return outcome.message;
}

}  // namespace

// Every check returns through Refused before anything changes; only after all of them pass are the
// profile, store and jobs touched.
CommandOutcome ApplySettingsRequest(DeviceMainDlg& dlg, const SettingsRequest& request) {
  CommandOutcome outcome;
  SettingsStore& store = dlg.Store();
  DeviceSequences& sequences = dlg.Worker().Sequences();
  if (dlg.GetCurrentDeviceType() == 0) {
    Refused(outcome, "no supported mouse is connected");
    return outcome;
  }
  // A reset happens only when the store is damaged. Otherwise this option is passed over and the
  // other options run as usual.
  if (request.resetDatabase && store.GetState() == SettingsStore::State::Damaged) {
    std::string said;
    const bool reset = ResetDamagedDatabase(dlg, &said);
    outcome.message = said;
    if (!reset) {
      outcome.exitCode = 1;
      return outcome;
    }
    // A copy without the reset tells whether other options were given. They are reported as not
    // carried out, with exit code 1, even though the reset succeeded.
    SettingsRequest rest = request;
    rest.resetDatabase = false;
    if (!rest.Empty()) {
      // The fresh profiles are filled from the mouse by the reload job,
      // which runs after this answer; what would be stored now would be
      // read over.
      outcome.exitCode = 1;
      outcome.message += "the other options were not carried out: give them again once the mouse's settings are read\n";
    }
    return outcome;
  }
  // Nothing is sent to the mouse that the store could not keep.
  if (!store.Check()) {
    // The message suggests the reset option only when the store is damaged.
    const bool damaged = store.GetState() == SettingsStore::State::Damaged;
    Refused(outcome, store.Problem() + (damaged ? " (orvane --reset-database keeps it aside and starts a fresh one)" : ""));
    return outcome;
  }
  if (!store.IsOpened()) {
    Refused(outcome, "no supported mouse is connected");
    return outcome;
  }
  // Only options that reach the mouse need it to answer; exports alone go ahead without it.
  const bool sends = request.profile || !request.sets.empty() || !request.importProfile.empty() ||
                     !request.importMacros.empty();
  if (sends && dlg.Manager().ConnectionKind() == -1) {
    Refused(outcome, "the mouse does not answer");
    return outcome;
  }
  if (request.profile && !ProfileExists(store, *request.profile)) {
    Refused(outcome, "there is no profile " + std::to_string(*request.profile));
    return outcome;
  }
  const ExchangeModel model = ProfileExchange::CurrentModel(dlg);
  // The profile file is read here only to check it against the model. The data is dropped, and the
  // import below reads the file again.
  if (!request.importProfile.empty()) {
    ProfileFileData data;
    std::string why;
    if (!ExchangeReader::ReadProfileFile(request.importProfile, model, data, &why)) {
      Refused(outcome, "cannot import " + request.importProfile.string() + ": " + why);
      return outcome;
    }
  }
  int exportMacroId = 0;
  if (!request.exportMacro.empty()) {
    // The name is looked up now, so an unknown macro refuses the command before anything is
    // stored; the id found is used by the export at the end.
    exportMacroId = FindMacroByShownName(store, platform::FromUtf8(request.exportMacroName));
    if (exportMacroId <= 0) {
      Refused(outcome, "there is no macro named \"" + request.exportMacroName + "\"");
      return outcome;
    }
  }
  if (!request.importMacros.empty()) {
    std::vector<MacroFileEntry> entries;
    std::string why;
    // The macros file is read only as a check, like the profile file above.
    if (!ExchangeReader::ReadAnyMacrosFile(request.importMacros, entries, &why)) {
      Refused(outcome, "cannot import " + request.importMacros.string() + ": " + why);
      return outcome;
    }
  }

  // The settings' final values, checked together (a stage must lie within
  // the count the same command sets).
  const int profile = request.profile.value_or(dlg.GetCurrentProfile());
  // The sensor's own DPI limits apply to each dpi value, inside the fixed 50 to 30000 range the
  // parser allowed.
  const mouseproto::SensorRow sensor = sequences.Sensor();
  const auto* dpi = Find(request, "dpi");
  const auto* count = Find(request, "count");
  const auto* stage = Find(request, "stage");
  const auto* rate = Find(request, "rate");
  const auto* light = Find(request, "light");
  // With both dpi and count, the count must equal the number of dpi values: dpi=400,800 with
  // count=3 is refused.
  if (dpi != nullptr && count != nullptr && count->values[0] != int(dpi->values.size())) {
    Refused(outcome, "dpi gives " + std::to_string(dpi->values.size()) + " stages but count says " +
                         std::to_string(count->values[0]));
    return outcome;
  }
  std::vector<int> stages;
  if (dpi != nullptr) {
    for (int value : dpi->values) {
      if (value < sensor.min_dpi || value > sensor.max_dpi) {
        Refused(outcome, "the mouse's sensor takes " + std::to_string(sensor.min_dpi) + " to " +
                             std::to_string(sensor.max_dpi) + " DPI, not " + std::to_string(value));
        return outcome;
      }
      // The stored stage is the value that SnapTypedDpi gives for this sensor, and that is the
      // value the command reports.
      stages.push_back(mouseproto::SnapTypedDpi(sensor, value));
    }
  }
  // The stage count after this command comes from dpi's values, else from count, else from the
  // profile's stored dpi_count. For example, dpi=400,800,1600 gives 3, and stage=4 is then
  // refused.
  const int stageCount = dpi != nullptr ? int(stages.size())
                         : count != nullptr ? count->values[0]
                                            : store.GetConfigInt(profile, L"dpi_count");
  if (stage != nullptr && stage->values[0] > stageCount) {
    Refused(outcome, "stage " + std::to_string(stage->values[0]) + " is beyond the " + std::to_string(stageCount) +
                         " stages");
    return outcome;
  }
  // The rate's code must be one of the model's codes from CurrentModel; the refusal lists those
  // codes converted to Hz.
  if (rate != nullptr &&
      std::find(model.report_rates.begin(), model.report_rates.end(), RateCode(rate->values[0])) == model.report_rates.end()) {
    std::string offered;
    for (int code : model.report_rates) offered += (offered.empty() ? "" : ", ") + std::to_string(mouseproto::ReportRateHz(code));
    Refused(outcome, "the mouse offers the report rates " + offered + " Hz, not " + std::to_string(rate->values[0]));
    return outcome;
  }
  // Any of the three lighting settings brings in the light mode checks and the lighting job.
  const bool lighting = light != nullptr || Find(request, "brightness") != nullptr || Find(request, "speed") != nullptr;
  // Without light=, brightness and speed are those of the profile's current mode.
  // (a profile without light records gets mode 1 as its current one).
  const int lightMode = light != nullptr                    ? light->values[0]
                        : store.CountLights(profile) == 0 ? 1
                                                          : store.GetCurrentLightMode(profile);
  // For a profile that has light records, GetLight fills this during the check; it is read again
  // inside the transaction.
  LightRecord lightRecord;
  if (lighting) {
    if (!dlg.GetLighting()) {
      Refused(outcome, "this mouse has no lighting");
      return outcome;
    }
    // A profile that was never current has no light records yet; they are
    // made when it is used, from the modes the model offers.
    bool offered = false;
    const LightEffects effects = dlg.GetLightEffects();
    // A mode counts as offered when an effect whose entry in GetLightEffects is set has that mode.
    for (int i = 0; i < kModelLightEffects; ++i) offered = offered || (effects[i] && kModelLightEffectModes[i] == lightMode);
    // A profile without records needs an offered mode; a profile with records needs a stored
    // record for the mode.
    if (store.CountLights(profile) == 0 ? !offered : !store.GetLight(profile, lightMode, lightRecord)) {
      Refused(outcome, "this mouse has no light mode " + std::to_string(lightMode));
      return outcome;
    }
  }

  // --- 4. Storing and queueing ---------------------------------------------------------------
  std::string& said = outcome.message;
  // Set by a profile switch or an import; the whole profile is then written once in place of the
  // single jobs.
  bool wholeProfile = false;
  if (request.profile) {
    // The switch comes before the import and the stored values, which all go to the profile that
    // is now current.
    dlg.SwitchProfile(*request.profile, false);
    wholeProfile = true;
    said += "profile " + std::to_string(*request.profile) + " (" + platform::ToUtf8(dlg.ProfileLabel()) + ") is current\n";
  }
  if (!request.importProfile.empty()) {
    std::string why;
    // send is false, so the write job is queued only once, below, after the values are stored.
    // From this point a failure no longer claims that nothing changed, because the profile switch
    // may already have happened.
    if (!dlg.Exchange().ImportProfile(request.importProfile, &why, false)) {
      outcome.exitCode = 1;
      said += "cannot import " + request.importProfile.string() + ": " + why + "\n";
      return outcome;
    }
    wholeProfile = true;
    said += "profile imported as \"" + platform::ToUtf8(dlg.ProfileLabel()) + "\"\n";
  }
  if (!request.importMacros.empty()) {
    ExchangeImporter importer(store);
    const MacroImportResult result = importer.ImportMacros(request.importMacros);
    if (!result.ok) {
      outcome.exitCode = 1;
      said += "cannot import " + request.importMacros.string() + ": " + result.error + "\n";
      return outcome;
    }
    // The macro and key pages are refreshed so that the imported macros show.
    dlg.RefreshMacroPage();
    dlg.RefreshKeyPage();
    said += std::to_string(result.added.size()) + " macro(s) imported\n";
  }

  std::vector<int> jobs;
  // Adds each job only once: dpi, count and stage all queue the same DPI job.
  const auto queue = [&](int job) {
    if (std::find(jobs.begin(), jobs.end(), job) == jobs.end()) jobs.push_back(job);
  };
  // Every value is stored in one transaction: all of them or, when the
  // disk refuses one, none, and then nothing is queued for the mouse.
  const uint64_t failuresBefore = SettingsStore::FailuresOnThisThread();
  std::string stored;
  // With no --set values there is no transaction, and kept is true.
  const bool kept = request.sets.empty() || store.ApplyInTransaction([&] {
    bool ok = true;
    // The write runs before && ok, so every value is written even after one fails, and ok stays
    // false once any write has failed.
    const auto put = [&](const std::wstring& key, int value) { ok = store.SetConfigInt(profile, key, value) && ok; };
    for (const SettingsRequest::Assignment& set : request.sets) {
      const int v = set.values[0];
      const std::string& name = set.name;
      if (name == "dpi") {
        for (size_t i = 0; i < stages.size(); ++i) {
          put(ProfileMapping::StageValueKey(int(i)), stages[i]);
        }
        put(L"dpi_count", int(stages.size()));
        std::string shown;
        for (int s : stages) shown += (shown.empty() ? "" : ", ") + std::to_string(s);
        stored += "DPI stages " + shown + "\n";
      } else if (name == "count") {
        put(L"dpi_count", v);
        stored += "stage count " + std::to_string(v) + "\n";
      } else if (name == "stage") {
        // dpi_index counts from 0, so stage 3 is stored as 2.
        put(L"dpi_index", v - 1);
        stored += "stage " + std::to_string(v) + " selected\n";
      } else if (name == "rate") {
        put(L"report_rate", RateCode(v));
        queue(DeviceWorker::kJobReportRate);
        stored += "report rate " + std::to_string(v) + " Hz\n";
        // continue skips the DPI job at the end of the loop body; only dpi, count and stage reach
        // that job.
        continue;
      } else if (name == "liftoff" || name == "sensor") {
        put(name == "liftoff" ? L"liftoff_height" : L"sensor_flag", v);
        queue(DeviceWorker::kJobLiftOff);
        stored += (name == "liftoff" ? "lift-off " + std::to_string(v) + " mm\n" : "sensor options " + std::to_string(v) + "\n");
        continue;
      } else if (name == "sleep" || name == "wakeup" || name == "closelight" || name == "response") {
        const wchar_t* key = name == "sleep" ? L"sleep_light" : name == "wakeup" ? L"move_wakeup"
                             : name == "closelight" ? L"move_closelight" : L"button_respondtime";
        put(key, v);
        queue(DeviceWorker::kJobPowerOptions);
        stored += name + " " + std::to_string(v) + "\n";
        continue;
      } else {
        continue;  // the lighting, below
      }
      queue(DeviceWorker::kJobDpiStages);
    }
    // The selected stage stays within the stages there are.
    if ((dpi != nullptr || count != nullptr) && stage == nullptr && store.GetConfigInt(profile, L"dpi_index") >= stageCount) {
      // For example, a stored index of 4 (stage 5) with a new count of 3 becomes 2, the last
      // stage. This is skipped when stage= sets the index itself.
      put(L"dpi_index", stageCount - 1);
    }
    if (lighting) {
      // The profile switch above may have made the records meanwhile (the
      // lighting page does for a profile without any): the record is read
      // here, after it, whoever made it.
      if (store.CountLights(profile) == 0) CreateDefaultLights(store, profile, dlg.GetLightEffects());
      // This read replaces the record from the check; only the brightness and speed that were
      // given change, and the rest stays as stored.
      ok = store.GetLight(profile, lightMode, lightRecord) && ok;
      if (const auto* b = Find(request, "brightness")) lightRecord.brightness = b->values[0];
      if (const auto* s = Find(request, "speed")) lightRecord.speed = s->values[0];
      ok = store.UpdateLight(lightMode, lightRecord) && ok;
      // The mode also becomes the profile's current mode.
      ok = store.SetCurrentLightMode(profile, lightMode) && ok;
      queue(DeviceWorker::kJobLighting);
      stored += "light mode " + std::to_string(lightMode) + ", brightness " + std::to_string(lightRecord.brightness) +
              ", speed " + std::to_string(lightRecord.speed) + "\n";
    }
    // Reads count as well: a value that could not be read was not checked.
    return ok && SettingsStore::FailuresOnThisThread() == failuresBefore;
  });
  // Nothing is queued and the lines gathered in stored are dropped; the DPI and, with lighting,
  // lighting pages are refreshed.
  if (!kept) {
    outcome.exitCode = 1;
    said += store.Problem() + "; the settings were not changed and nothing was sent to the mouse\n";
    dlg.RefreshDPI();
    if (lighting) dlg.RefreshLighting();
    return outcome;
  }
  // The gathered lines are reported only now that the store has kept the values.
  said += stored;
  dlg.MarkStoreFailuresSeen();
  // The sequences get the mode before the jobs are appended.
  if (lighting) sequences.SetLightMode(lightMode);
  if (!request.sets.empty()) {
    // The pages show what was stored.
    dlg.RefreshDPI();
    if (lighting) dlg.RefreshLighting();
  }
  // Everything is stored now; the writes follow. The whole profile's write
  // carries every single setting.
  if (wholeProfile) {
    dlg.AppendJob(DeviceWorker::kJobWriteProfile);
  } else {
    for (int job : jobs) dlg.AppendJob(job);
  }

  // Exports come after storing, so the writer works on the store as this command has left it. A
  // failing export leaves the earlier changes and queued jobs in place.
  if (!request.exportProfile.empty()) {
    std::string why;
    if (!dlg.Exchange().ExportProfile(request.exportProfile, &why)) {
      outcome.exitCode = 1;
      said += "cannot write " + request.exportProfile.string() + ": " + why + "\n";
      return outcome;
    }
    said += "profile written to " + request.exportProfile.string() + "\n";
  }
  if (!request.exportMacros.empty()) {
    ExchangeWriter writer(store);
    std::string why;
    if (!writer.ExportAllMacros(request.exportMacros, &why)) {
      outcome.exitCode = 1;
      said += "cannot write " + request.exportMacros.string() + ": " + why + "\n";
      return outcome;
    }
    said += "macros written to " + request.exportMacros.string() + "\n";
  }
  if (!request.exportMacro.empty()) {
    ExchangeWriter writer(store);
    std::string why;
    MacroRecord macro;
    // exportMacroId was found during the checks; the macro's stored name is read here to give the
    // name the page shows.
    store.GetMacro(exportMacroId, macro);
    // Under the name the macro page shows, as the page's own export.
    if (!writer.ExportMacro(exportMacroId, MacroPage::DisplayName(macro.name), request.exportMacro, &why)) {
      outcome.exitCode = 1;
      said += "cannot write " + request.exportMacro.string() + ": " + why + "\n";
      return outcome;
    }
    said += "macro \"" + request.exportMacroName + "\" written to " + request.exportMacro.string() + "\n";
  }
  return outcome;
}

// Returns false with the store's problem in *said; said may be null, and then only the log
// receives the text.
bool ResetDamagedDatabase(DeviceMainDlg& dlg, std::string* said) {
  SettingsStore& store = dlg.Store();
  std::filesystem::path keptAs;
  if (!store.ResetDamaged(&keptAs)) {
    const std::string why = store.Problem();
    shell::Log("Settings database: %s", why.c_str());
    if (said) *said = why + "\n";
    return false;
  }
  shell::Log("Settings database: the damaged file was kept as %s; a fresh one was made", keptAs.c_str());
  if (said) *said = "the damaged settings database was kept as " + keptAs.string() + "; a fresh one was made\n";
  // The mouse's settings fill the fresh profiles (its device type counts as
  // never read) before anything is written to it.
  dlg.Worker().Sequences().ClearReadTypes();
  // Queued after the read types are cleared, so the reload reads the mouse's settings into the
  // fresh profiles.
  dlg.AppendJob(DeviceWorker::kJobReload);
  return true;
}

}  // namespace ui
