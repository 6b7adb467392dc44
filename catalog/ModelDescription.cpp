/*
 * Reads a model's description file, device/<device_attr>.xml under the program folder, in three
 * ways: ReadModelDescription gathers picture, menu flags, button layout, firmware link and
 * light-effect switches into a ModelDescription; ApplyModelDefaults writes the file's DPI,
 * report-rate and power defaults into one SettingsStore profile; ReadModelReportRateDefault
 * fetches only the default rate. All three open the file through OpenMouse, which logs each
 * problem once through LogOnce and leaves the document inside "mouse". LoadModelData joins the
 * catalog entry, the settings database and the description for one device type.
 */
#include "catalog/ModelDescription.h"

#include <mutex>
#include <set>
#include <string>

#include "markup/MarkupDocument.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "shell/Environment.h"
#include "shell/Log.h"
#include "store/SettingsStore.h"

namespace {

// One log line per file and problem, however often the file is read.
void LogOnce(const std::filesystem::path& file, const char* problem) {
  static std::mutex lock;
  static std::set<std::string> told;
  // The newline keeps path and problem apart in the key, so each pair is logged at most once for
  // as long as the program runs.
  const std::string key = file.string() + '\n' + problem;
  {
    std::lock_guard<std::mutex> hold(lock);
    // The lock guards only the set, and the log line is written after it is released.
    if (!told.insert(key).second) return;
  }
  shell::Log("model description %s: %s; the model's built-in defaults are used", file.c_str(), problem);
}

bool OpenMouse(MarkupDocument& doc, const std::filesystem::path& file) {
  // An empty path means ModelDescriptionPath refused the attribute, and it is rejected without a
  // log line.
  if (file.empty()) return false;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    LogOnce(file, "missing");
    return false;
  }
  if (!doc.LoadFile(file) || !doc.IsWellFormed()) {
    LogOnce(file, "damaged (not well-formed XML)");
    return false;
  }
  // On success the document is inside "mouse", so callers search its children directly.
  if (!doc.FindElement(L"mouse") || !doc.EnterElement()) {
    LogOnce(file, "damaged (no \"mouse\" element)");
    return false;
  }
  return true;
}

// Flags are numbers like every attribute: "1", " 1" and "01" all set them.
bool IsOne(const std::wstring& value) { return platform::WToI(value) == 1; }

int HexDigit(wchar_t c) {
  // Gives -1 for any character that is not a hex digit, and ParseModelColour takes that as a bad
  // colour.
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

ModelButton ReadButton(const MarkupDocument& doc) {
  ModelButton button;
  button.name = doc.GetAttribute(L"name");
  button.key_value = platform::WToI(doc.GetAttribute(L"key_value"));
  button.direction = platform::WToI(doc.GetAttribute(L"direction"));
  // rect holds two x values and one shared y, split by SplitButtonRect.
  SplitButtonRect(doc.GetAttribute(L"rect"), button.a, button.b);
  button.func_type = platform::WToI(doc.GetAttribute(L"func_type"));
  button.func_value = platform::WToI(doc.GetAttribute(L"func_value"));
  button.func_desc = doc.GetAttribute(L"func_desc");
  return button;
}

}  // namespace

// --- ModelButton, ModelDescription ---------------------------------------------

int ModelButton::NameId() const { return platform::WToI(name); }
int ModelButton::FuncDescId() const { return platform::WToI(func_desc); }

KeyRecord ModelButton::DefaultKeyRecord() const {
  KeyRecord record;
  // The factory record maps the button to its own key value and to the function the file gives it.
  record.key_code = key_value;
  record.layout_value = key_value;
  record.layout_desc = name;
  record.macro_type = func_type;
  record.macro_value = func_value;
  record.macro_desc = func_desc;
  return record;
}

std::vector<KeyRecord> ModelDescription::DefaultKeyRecords() const {
  std::vector<KeyRecord> records;
  // Without a "mouse_key" section, buttons is empty and no records come back.
  if (buttons)
    for (const ModelButton& button : *buttons) records.push_back(button.DefaultKeyRecord());
  return records;
}

std::array<bool, kLightEffectCount> ModelDescription::MergeEffects(
    const std::array<bool, kLightEffectCount>& previous) const {
  std::array<bool, kLightEffectCount> merged = previous;
  for (int k = 0; k < kLightEffectCount; ++k)
    if (effects[k]) merged[k] = *effects[k];
  return merged;
}

// --- Reading ------------------------------------------------------------------------

std::filesystem::path ModelDescriptionPath(const std::filesystem::path& programFolder, const std::wstring& deviceAttr) {
  // A name that fails the check yields an empty path, which OpenMouse rejects without logging.
  if (!platform::IsSafeFolderName(deviceAttr)) return {};
  return programFolder / "device" / std::filesystem::path(platform::ToUtf8(deviceAttr + L".xml"));
}

void SplitButtonRect(const std::wstring& rect, ModelPoint& a, ModelPoint& b) {
  const std::size_t first = rect.find(L'#');
  const std::wstring rest = first == std::wstring::npos ? rect : rect.substr(first + 1);
  const std::size_t second = rest.find(L'#');
  const std::wstring tail = second == std::wstring::npos ? rest : rest.substr(second + 1);
  // For "10#40#25": first=2, rest is "40#25", second=2, tail is "25", so a=(10,25) and b=(40,25).
  // Without any '#', the whole text serves as x for both points and also as y.
  const int y = platform::WToI(tail);
  a = {platform::WToI(rect.substr(0, first)), y};
  b = {platform::WToI(rest.substr(0, second)), y};
}

std::optional<int> ParseModelColour(const std::wstring& text) {
  if (text.size() != 7 || text[0] != L'#') return std::nullopt;
  int rgb[3] = {};
  for (int i = 0; i < 3; ++i) {
    const int high = HexDigit(text[1 + 2 * i]);
    const int low = HexDigit(text[2 + 2 * i]);
    if (high < 0 || low < 0) return std::nullopt;
    rgb[i] = high * 16 + low;
  }
  // Red lands in the low byte: "#102030" gives 0x302010, which is 3153936. Any length other than
  // 7, or a missing '#', gives no colour.
  return rgb[0] | rgb[1] << 8 | rgb[2] << 16;
}

std::optional<ModelDescription> ReadModelDescription(const std::filesystem::path& file) {
  MarkupDocument doc;
  if (!OpenMouse(doc, file)) return std::nullopt;

  ModelDescription model;
  if (doc.FindElement(L"image_file")) model.picture = doc.GetAttribute(L"mouse_img");
  if (doc.FindElement(L"menu")) model.lighting = IsOne(doc.GetAttribute(L"light"));
  if (doc.FindElement(L"custom")) {
    model.custom = ModelCustomFlags{IsOne(doc.GetAttribute(L"show_dpitips")), IsOne(doc.GetAttribute(L"show_savetips")),
                                    IsOne(doc.GetAttribute(L"show_lod")), IsOne(doc.GetAttribute(L"show_sensor"))};
  }
  if (doc.FindElement(L"firmware")) model.firmware_url = doc.GetAttribute(L"url");
  if (doc.FindElement(L"mouse_key")) {
    // emplace makes buttons present even when the section holds no key, unlike a file with no
    // "mouse_key" at all.
    model.buttons.emplace();
    doc.EnterElement();
    while (doc.FindElement(L"key")) model.buttons->push_back(ReadButton(doc));
    doc.LeaveElement();
  }
  if (doc.FindElement(L"mouse_info")) {
    doc.EnterElement();
    // "light_info" may stand anywhere among the defaults: it is searched
    // from the first child of "mouse_info".
    if (doc.FindElement(L"light_info")) {
      doc.EnterElement();
      for (int k = 1; k <= kLightEffectCount; ++k) {
        // light_1 to light_N fill effects[0] to effects[N-1], and an absent entry stays unset so
        // that MergeEffects keeps the old value.
        if (doc.FindElement(L"light_" + std::to_wstring(k))) model.effects[k - 1] = IsOne(doc.GetAttribute(L"enable"));
      }
      doc.LeaveElement();
    }
    doc.LeaveElement();
  }
  return model;
}

// --- The model load -------------------------------------------------------------------

LoadedModel LoadModelData(int deviceType, const Catalog& catalog, SettingsStore& store,
                          const std::filesystem::path& programFolder) {
  LoadedModel loaded;
  loaded.device_type = deviceType;
  // A device type missing from the catalog leaves name and device_attr empty.
  if (const CatalogEntry* entry = catalog.FindModel(deviceType)) {
    loaded.name = entry->name;
    loaded.device_attr = entry->device_attr;
  }
  if (deviceType == 0) {
    // No mouse picked yet: no model's settings to open, and no empty
    // "_data.db" made for nothing.
    store.CloseDatabase();
    loaded.database_opened = false;
  } else {
    // The callback gives the store the catalog's attribute whatever type it is asked about.
    loaded.database_opened = store.OpenForDeviceType(deviceType, [&](int) { return loaded.device_attr; });
  }
  // The description is read whether or not a database was opened, and a failed read leaves it
  // nullopt.
  loaded.description = ReadModelDescription(ModelDescriptionPath(programFolder, loaded.device_attr));
  return loaded;
}

LoadedModel LoadModelData(const Catalog& catalog) {
  return LoadModelData(shell::ReadRegistryInt(L"DeviceType"), catalog, SettingsStore::GetInstance(),
                       shell::ProgramFolder());
}

// --- Model defaults ------------------------------------------------------------------

int ReportRateChoicesForCode(int code) {
  // Default rate codes 64, 32 and 16 give 7, 6 and 5 choices, and any other code gives 4.
  switch (code) {
    case 64:
      return 7;
    case 32:
      return 6;
    case 16:
      return 5;
    default:
      return 4;
  }
}

bool ApplyModelDefaults(SettingsStore& store, int profile, const std::filesystem::path& programFolder,
                        const std::wstring& deviceAttr, ModelDefaultsMode mode, int* reportRateChoices) {
  MarkupDocument doc;
  if (!OpenMouse(doc, ModelDescriptionPath(programFolder, deviceAttr))) return false;
  if (!doc.FindElement(L"mouse_info")) return false;
  doc.EnterElement();

  const auto write = [&](const std::wstring& key, const std::wstring& value) { store.SetConfigValue(profile, key, value); };
  if (doc.FindElement(L"dpi_info")) {
    write(L"dpi_index", doc.GetAttribute(L"default_dpi"));
    const std::wstring count = doc.GetAttribute(L"dpi_count");
    // dpi_flag and dpi_count both take the file's dpi_count.
    write(L"dpi_flag", count);
    write(L"dpi_count", count);
    doc.EnterElement();
    for (int k = 1; k <= 6; ++k) {
      if (!doc.FindElement(L"dpi_" + std::to_wstring(k))) continue;
      // dpi_1 to dpi_6 become groups 0 to 5, and a missing stage leaves its stored values
      // untouched.
      const std::wstring stage = std::to_wstring(k - 1);
      write(L"dpi_group" + stage + L"_value", doc.GetAttribute(L"value"));
      // A colour that does not parse is skipped, while the stage's value is still written.
      if (const auto colour = ParseModelColour(doc.GetAttribute(L"color")))
        write(L"dpi_group" + stage + L"_rgb", std::to_wstring(*colour));
    }
    doc.LeaveElement();
  }
  // Any mode other than Full stops here, so the report rate and power settings stay as they are.
  if (mode != ModelDefaultsMode::Full) return true;

  if (doc.FindElement(L"report_rate")) {
    const std::wstring rate = doc.GetAttribute(L"default_value");
    write(L"report_rate", rate);
    // The number of choices has to offer the default rate itself, so it is
    // derived from the code the same way the info reply's highest rate is.
    if (reportRateChoices) *reportRateChoices = ReportRateChoicesForCode(platform::WToI(rate));
  }
  // Each name serves as both element and settings key, and its value comes from the "value"
  // attribute.
  for (const wchar_t* key : {L"sleep_light", L"move_wakeup", L"move_closelight"}) {
    if (doc.FindElement(key)) write(key, doc.GetAttribute(L"value"));
  }
  return true;
}

std::optional<std::wstring> ReadModelReportRateDefault(const std::filesystem::path& programFolder,
                                                       const std::wstring& deviceAttr) {
  MarkupDocument doc;
  if (!OpenMouse(doc, ModelDescriptionPath(programFolder, deviceAttr))) return std::nullopt;
  if (!doc.FindElement(L"mouse_info")) return std::nullopt;
  doc.EnterElement();
  if (!doc.FindElement(L"report_rate")) return std::nullopt;
  std::wstring rate = doc.GetAttribute(L"default_value");
  // An empty default counts as none, so the caller falls back as if the element were absent.
  if (rate.empty()) return std::nullopt;
  return rate;
}
