/*
 * Turns rows from the settings store into the markup of the macro and profile exchange files, and
 * saves that markup to disk. Each Build method reads what it needs through the SettingsStore
 * reference and starts a MarkupDocument from the XML declaration. It nests elements with paired
 * EnterElement and LeaveElement calls, puts every value in an attribute, and returns the text. It
 * returns nothing when the macro, the profile or the open store it needs is absent. Each Export
 * method passes that result to Save, which turns an absent text or a failed write into the message
 * in *error.
 */
#include "store/ExchangeWriter.h"

#include <vector>

#include "markup/MarkupDocument.h"
#include "platform/Text.h"
#include "store/SettingsStore.h"

// Index
//   1. Pieces shared by the layouts
//   2. Macro files
//   3. Profile files

namespace {

// --- 1. Pieces shared by the layouts -----------------------------------------------

constexpr wchar_t kDeclaration[] = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Every integer field goes through this, so each numeric attribute holds whatever text
// platform::IntToWString makes of the value.
std::wstring Num(int value) { return platform::IntToWString(value); }

// Sets the five header attributes on the element added last. The caller supplies the name, so the
// single-macro layout can carry the shown name while the all-macros layout carries the name stored
// in the row.
void SetMacroInfo(MarkupDocument& doc, const std::wstring& name, const MacroRecord& macro) {
  doc.SetAttribute(L"macro_name", name);
  doc.SetAttribute(L"macro_type", Num(macro.play_type));
  doc.SetAttribute(L"play_times", Num(macro.play_times));
  doc.SetAttribute(L"delay_type", Num(macro.delay_type));
  doc.SetAttribute(L"delay_time", Num(macro.delay_time));
}

// One "item" per event, in ascending record_index (the order the store lists
// them in), inside the current parent.
void AddEvents(MarkupDocument& doc, const std::vector<MacroEvent>& events) {
  for (const MacroEvent& event : events) {
    doc.AddElement(L"item");
    doc.SetAttribute(L"desc", event.desc);
    doc.SetAttribute(L"index", Num(event.record_index));
    doc.SetAttribute(L"type", Num(event.type));
    doc.SetAttribute(L"value", Num(event.value));
    // The event's delay_time column is written under the attribute name timestamp, not delay_time.
    doc.SetAttribute(L"timestamp", Num(event.delay_time));
  }
}

bool Save(const std::optional<std::wstring>& text, const std::filesystem::path& path, const char* missing,
          std::string* error) {
  // An empty optional means a builder found nothing to export: the caller's missing-data sentence
  // becomes the error, and no file is created or touched.
  if (!text) {
    if (error != nullptr) *error = missing;
    return false;
  }
  MarkupDocument doc;
  // The finished text is parsed into a fresh document so that SaveFile can write it.
  doc.ParseText(*text);
  if (doc.SaveFile(path)) return true;
  // The document's own file error is preferred, with a generic sentence when it gives none. error
  // may be null, and then only the false result reports the failure.
  if (error != nullptr) *error = doc.GetFileError().empty() ? "the file could not be written" : doc.GetFileError();
  return false;
}

}  // namespace

// --- 2. Macro files -------------------------------------------------------------------

std::optional<std::wstring> ExchangeWriter::BuildMacro(int macroId, const std::wstring& shownName) {
  MacroRecord macro;
  // An unknown id stops here, before any markup is built.
  if (!store_.GetMacro(macroId, macro)) return std::nullopt;
  std::vector<MacroEvent> events;
  // The event count is not checked: a macro without events still gets an empty macroitems element.
  store_.ListMacroEvents(macroId, events);
  MarkupDocument doc;
  doc.ParseText(kDeclaration);
  doc.AddElement(L"macro");
  doc.EnterElement();
  doc.AddElement(L"macroinfo");
  // shownName, not macro.name, becomes the macro_name attribute.
  SetMacroInfo(doc, shownName, macro);
  doc.AddElement(L"macroitems");
  doc.EnterElement();
  AddEvents(doc, events);
  doc.LeaveElement();
  doc.LeaveElement();
  return doc.GetText();
}

std::optional<std::wstring> ExchangeWriter::BuildAllMacros() {
  // Only a closed store yields nothing; an open store with an empty macro table yields a macro
  // root with no children.
  if (!store_.IsOpened()) return std::nullopt;
  std::vector<MacroRecord> macros;
  store_.ListMacros(macros);
  MarkupDocument doc;
  doc.ParseText(kDeclaration);
  doc.AddElement(L"macro");
  doc.EnterElement();
  for (const MacroRecord& macro : macros) {
    doc.AddElement(L"macro_item");
    SetMacroInfo(doc, macro.name, macro);
    std::vector<MacroEvent> events;
    // A macro with no events keeps its macro_item but gets no record_item. The loop continues
    // before EnterElement, so the Enter and Leave calls stay paired.
    if (store_.ListMacroEvents(macro.macro_id, events) == 0) continue;
    doc.EnterElement();
    doc.AddElement(L"record_item");
    doc.EnterElement();
    AddEvents(doc, events);
    doc.LeaveElement();
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return doc.GetText();
}

bool ExchangeWriter::ExportMacro(int macroId, const std::wstring& shownName, const std::filesystem::path& path,
                                 std::string* error) {
  return Save(BuildMacro(macroId, shownName), path, "the macro is not in the settings database", error);
}

bool ExchangeWriter::ExportAllMacros(const std::filesystem::path& path, std::string* error) {
  return Save(BuildAllMacros(), path, "the macros cannot be read from the settings database", error);
}

// --- 3. Profile files ----------------------------------------------------------------------

std::optional<std::wstring> ExchangeWriter::BuildProfile(int profile, const std::wstring& shownName,
                                                          bool hasLighting) {
  std::wstring storedName;
  // This only confirms that the profile exists. storedName is never written; the name in the file
  // is shownName.
  if (!store_.GetProfileName(profile, storedName)) return std::nullopt;
  // A setting missing from the store is written as an empty value.
  const auto setting = [&](const wchar_t* key) {
    std::wstring value;
    // GetConfigValue clears value when the key is missing or the read fails, so both cases come
    // out as an empty attribute.
    store_.GetConfigValue(profile, key, value);
    return value;
  };
  MarkupDocument doc;
  doc.ParseText(kDeclaration);
  doc.AddElement(L"profile");
  doc.EnterElement();
  doc.AddElement(L"profileinfo");
  doc.SetAttribute(L"name", shownName);
  // profileinfo is entered only after its name attribute is set. Every later section sits inside
  // it until the two final LeaveElement calls.
  doc.EnterElement();

  doc.AddElement(L"keyitems");
  doc.EnterElement();
  std::vector<KeyRecord> keys;
  store_.ListKeyRecords(profile, keys);
  for (const KeyRecord& key : keys) {
    doc.AddElement(L"item");
    doc.SetAttribute(L"key_code", Num(key.key_code));
    doc.SetAttribute(L"macro_type", Num(key.macro_type));
    doc.SetAttribute(L"macro_value", Num(key.macro_value));
    doc.SetAttribute(L"macro_value2", Num(key.macro_value2));
    doc.SetAttribute(L"macro_value3", Num(key.macro_value3));
    doc.SetAttribute(L"macro_desc", key.macro_desc);
  }
  doc.LeaveElement();

  if (hasLighting) {
    doc.AddElement(L"Lightitems");
    // The current mode is the mode of the row whose status is 1, and 0 when no row has that
    // status.
    doc.SetAttribute(L"lightmode", Num(store_.GetCurrentLightMode(profile)));
    doc.EnterElement();
    std::vector<LightRecord> lights;
    store_.ListLights(profile, lights);
    for (const LightRecord& light : lights) {
      doc.AddElement(L"item");
      doc.SetAttribute(L"light_mode", Num(light.mode));
      doc.SetAttribute(L"brightness", Num(light.brightness));
      doc.SetAttribute(L"speed", Num(light.speed));
      doc.SetAttribute(L"direction", Num(light.direction));
      doc.SetAttribute(L"colorful", Num(light.colorful));
      doc.SetAttribute(L"colorindex", Num(light.colorindex));
      // Array slots 0 to 6 become the attributes color_value1 to color_value7, matching the column
      // names.
      for (int i = 0; i < 7; ++i) doc.SetAttribute(L"color_value" + Num(i + 1), Num(light.color_value[i]));
    }
    doc.LeaveElement();
  }

  doc.AddElement(L"Mouse_DPI");
  doc.SetAttribute(L"dpi_flag", setting(L"dpi_flag"));
  doc.SetAttribute(L"dpi_index", setting(L"dpi_index"));
  doc.SetAttribute(L"dpi_count", setting(L"dpi_count"));
  doc.EnterElement();
  // Six stages are written, and each element number is one above its key's group number. For k =
  // 1, stage is dpi_group0, so DPI1 takes dpi_group0_value and dpi_group0_rgb; DPI6 takes
  // dpi_group5_*.
  for (int k = 1; k <= 6; ++k) {
    const std::wstring stage = L"dpi_group" + Num(k - 1);
    doc.AddElement(L"DPI" + Num(k));
    doc.SetAttribute(L"value", setting((stage + L"_value").c_str()));
    doc.SetAttribute(L"color", setting((stage + L"_rgb").c_str()));
  }
  doc.LeaveElement();

  doc.AddElement(L"Mouse");
  doc.EnterElement();
  for (const wchar_t* name : {L"button_respondtime", L"report_rate", L"sensor_flag", L"liftoff_height", L"scroll_flag",
                              L"e-sports_flag", L"sleep_light", L"move_wakeup", L"move_closelight"}) {
    // Each Mouse child is named after its setting key and carries the stored text unchanged in
    // value.
    doc.AddElement(name);
    doc.SetAttribute(L"value", setting(name));
  }
  doc.LeaveElement();
  // These two calls close profileinfo and then profile, pairing the EnterElement calls made right
  // after each was added.
  doc.LeaveElement();
  doc.LeaveElement();
  return doc.GetText();
}

bool ExchangeWriter::ExportProfile(int profile, const std::wstring& shownName, bool hasLighting,
                                   const std::filesystem::path& path, std::string* error) {
  return Save(BuildProfile(profile, shownName, hasLighting), path, "the profile is not in the settings database",
              error);
}
