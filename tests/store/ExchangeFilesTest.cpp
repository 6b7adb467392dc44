// Macro and profile exchange files: the written layouts, round trips through
// export and import, and files that must change nothing.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "device/ButtonFunctionCheck.h"
#include "platform/Text.h"
#include "store/ExchangeImporter.h"
#include "store/ExchangeReader.h"
#include "store/ExchangeWriter.h"

using storetest::StoreFixture;

namespace {

// Every table's schema and rows, read through a connection of its own.
std::string Dump(const std::filesystem::path& db) {
  // Dump opens its own read-only connection, so it sees only what the store has committed and
  // cannot change the database. It lists every sqlite_master entry (tables, indexes and triggers),
  // then every row of each table, with NULL written as "NULL". Two equal dumps therefore mean the
  // same schema and the same rows. If opening fails, the dump is the fixed text "cannot open".
  sqlite3* h = nullptr;
  std::string out;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "cannot open";
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  // Ordering by name makes the schema lines independent of the order in which objects were
  // created. Two dumps of the same content then match line for line.
  sqlite3_prepare_v2(h, "SELECT name, sql FROM sqlite_master ORDER BY name", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const char* sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    out += std::string(name) + ": " + (sql ? sql : "") + "\n";
    // rfind(x, 0) == 0 is a starts-with test. Only real tables are read for rows. Indexes,
    // triggers and entries without SQL text add just their schema line.
    if (sql && std::string(sql).rfind("CREATE TABLE", 0) == 0) tables.push_back(name);
  }
  sqlite3_finalize(st);
  for (const std::string& table : tables) {
    // Ordering by rowid keeps the row order stable between two dumps of the same table.
    sqlite3_prepare_v2(h, ("SELECT * FROM " + table + " ORDER BY rowid").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      out += table + ":";
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        // sqlite3_column_text converts integers and reals to text and returns a null pointer for
        // SQL NULL, which the next line writes as "NULL".
        const unsigned char* v = sqlite3_column_text(st, i);
        out += std::string(" ") + (v ? reinterpret_cast<const char*>(v) : "NULL");
      }
      out += "\n";
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return out;
}

// Exec runs SQL through a read-write connection of its own, outside the store. The tests use it to
// delete a stored setting, or to create and drop a trigger that makes one statement fail. An
// ASSERT failure here leaves only Exec, not the calling test.
void Exec(const std::filesystem::path& db, const char* sql) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* message = nullptr;
  // The error text from sqlite3_exec is streamed with the failure. sqlite3_free accepts a null
  // pointer, so it runs whether or not there was an error.
  EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(h);
}

// A small model: five buttons, lighting, four report rates.
ExchangeModel LightingModel() {
  // The model the importer checks files against. Its buttons are 0 to 4, so key_code 9 is refused
  // as "not a button". Its report rates are 1, 2, 4 and 8, so 64 is refused. Its button functions
  // are judged by mouseproto::IsButtonFunction.
  ExchangeModel model;
  model.buttons = {0, 1, 2, 3, 4};
  model.has_lighting = true;
  model.report_rates = {1, 2, 4, 8};
  model.is_button_function = mouseproto::IsButtonFunction;
  return model;
}

// The same model without lighting. Importing into it leaves a file's light section unapplied,
// while the rest of the file still applies.
ExchangeModel PlainModel() {
  ExchangeModel model = LightingModel();
  model.has_lighting = false;
  return model;
}

// Builds an assignment of one button of one profile. macro_value3 is not set here, so it keeps
// KeyRecord's own initial value.
KeyRecord Key(int profile, int keyCode, int type, int value, int value2, const wchar_t* desc) {
  KeyRecord r;
  r.profile = profile;
  r.key_code = keyCode;
  r.macro_type = type;
  r.macro_value = value;
  r.macro_value2 = value2;
  r.macro_desc = desc;
  return r;
}

// Every field is derived from the seed, so each profile and mode gets distinct values. For
// example, seed 23 (profile 2, mode 3) gives brightness 23 % 5 = 3, speed 23 % 3 = 2, direction 1,
// colorindex 23 % 7 = 2, and colours 23000 to 23006.
LightRecord Light(int profile, int mode, int seed) {
  LightRecord r;
  r.profile = profile;
  r.name = L"light";
  r.mode = mode;
  r.brightness = seed % 5;
  r.speed = seed % 3;
  r.direction = seed % 2;
  r.colorful = 1;
  r.colorindex = seed % 7;
  for (int i = 0; i < 7; ++i) r.color_value[i] = seed * 1000 + i;
  return r;
}

// delay_time holds the stamp. The layout test shows it written as the item's timestamp attribute,
// for instance delay_time 7 as timestamp="7".
MacroEvent Event(int type, int value, const wchar_t* desc, int stamp) {
  MacroEvent e;
  e.type = type;
  e.value = value;
  e.desc = desc;
  e.delay_time = stamp;
  return e;
}

// Each test starts with an opened store holding two profiles. Each profile has light records for
// modes 1, 2 and 3, with mode 1 current.
class ExchangeFilesTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_TRUE(Open());
    // Fresh databases give these two profiles the ids 1 and 2, and every test addresses them by
    // those numbers.
    for (const wchar_t* name : {L"Profile 1", L"Profile 2"})
      ASSERT_GT(store_.AddProfile(ProfileRecord{0, name, 0, L"", 0}), 0);
    for (int profile = 1; profile <= 2; ++profile) {
      // Seeds 11 to 13 and 21 to 23 make the two profiles' lights differ, so a carried light can
      // be told from one left in place.
      for (int mode : {1, 2, 3}) ASSERT_GT(store_.AddLight(Light(profile, mode, profile * 10 + mode)), 0);
      ASSERT_TRUE(store_.SetCurrentLightMode(profile, 1));
    }
  }
  // Exchange files live under the fixture's home root, next to the store's database.
  std::filesystem::path Exchange(const std::string& name) const { return home_.Root() / name; }
  // Returns the bare name so that a call can be written inline, in the form the importer later
  // gets through Exchange.
  std::string Write(const std::string& name, const std::string& bytes) const {
    testenv::WriteFile(Exchange(name), bytes);
    return name;
  }
  // Profile 1 with buttons, lights, DPI and performance values of its own.
  void FillProfileOne() {
    // Gives profile 1 a macro named Burst and four assignments on buttons 0, 2, 3 and 4 (button 1
    // keeps its default). It also makes light mode 3 current and sets fifteen settings. Button 3
    // points at Burst both by id and by name.
    const int macro = store_.AddMacro(L"Burst");
    ASSERT_GT(macro, 0);
    ASSERT_GT(store_.SaveKeyRecord(Key(1, 0, 1, 1, 0, L"")), 0);
    ASSERT_GT(store_.SaveKeyRecord(Key(1, 2, 2, 0x06, 0x01, L"Ctrl+C")), 0);
    ASSERT_GT(store_.SaveKeyRecord(Key(1, 3, 4, macro, 0, L"Burst")), 0);
    ASSERT_GT(store_.SaveKeyRecord(Key(1, 4, 5, 2, 0, L"DPI -")), 0);
    // Mode 3 differs from profile 2's current mode 1, so an import that carries the mode is
    // visible.
    ASSERT_TRUE(store_.SetCurrentLightMode(1, 3));
    // Only stages 0 and 3 get a DPI value and only stage 5 gets a colour, while dpi_count is 4.
    // The layout test still expects six DPI lines in the file.
    const std::pair<const wchar_t*, int> values[] = {{L"dpi_flag", 4},
                                                     {L"dpi_index", 2},
                                                     {L"dpi_count", 4},
                                                     {L"dpi_group0_value", 400},
                                                     {L"dpi_group3_value", 12000},
                                                     {L"dpi_group5_rgb", 0x123456},
                                                     {L"button_respondtime", 12},
                                                     {L"report_rate", 8},
                                                     {L"sensor_flag", 7},
                                                     {L"liftoff_height", 2},
                                                     {L"scroll_flag", 0},
                                                     {L"e-sports_flag", 1},
                                                     {L"sleep_light", 30},
                                                     {L"move_wakeup", 0},
                                                     {L"move_closelight", 0}};
    for (const auto& [key, value] : values) ASSERT_TRUE(store_.SetConfigInt(1, key, value));
  }
  // The 24 settings a profile file carries: dpi_flag, dpi_index and dpi_count, a value and a
  // colour for each of six stages, and nine Mouse settings. Keys FillProfileOne leaves unset are
  // compared too, as whatever each profile holds.
  static constexpr const wchar_t* kCarried[] = {
      L"dpi_flag",           L"dpi_index",        L"dpi_count",        L"dpi_group0_value", L"dpi_group1_value",
      L"dpi_group2_value",   L"dpi_group3_value", L"dpi_group4_value", L"dpi_group5_value", L"dpi_group0_rgb",
      L"dpi_group1_rgb",     L"dpi_group2_rgb",   L"dpi_group3_rgb",   L"dpi_group4_rgb",   L"dpi_group5_rgb",
      L"button_respondtime", L"report_rate",      L"sensor_flag",      L"liftoff_height",   L"scroll_flag",
      L"e-sports_flag",      L"sleep_light",      L"move_wakeup",      L"move_closelight"};
  // The value starts empty and the lookup's result is not checked, so a missing setting reads as
  // an empty string.
  std::wstring Setting(int profile, const wchar_t* key) {
    std::wstring value;
    store_.GetConfigValue(profile, key, value);
    return value;
  }
  // Same pattern as Setting: a profile whose name cannot be read gives an empty string.
  std::wstring Name(int profile) {
    std::wstring name;
    store_.GetProfileName(profile, name);
    return name;
  }
};

// The fields a button assignment carries through a file.
std::vector<std::tuple<int, int, int, int, int, std::wstring>> Carried(const std::vector<KeyRecord>& keys) {
  // Keeps only the fields a file carries. Profile and record ids are dropped, so the assignments
  // of two profiles compare equal when their contents match.
  std::vector<std::tuple<int, int, int, int, int, std::wstring>> out;
  for (const KeyRecord& k : keys)
    out.emplace_back(k.key_code, k.macro_type, k.macro_value, k.macro_value2, k.macro_value3, k.macro_desc);
  return out;
}

}  // namespace

// --- Macro files -------------------------------------------------------------------------

TEST_F(ExchangeFilesTest, SingleMacroFileHasTheExactLayoutAndComesBackAsANewMacro) {
  // The name holds all five characters XML must escape, plus non-ASCII text. The expected bytes
  // show them as entities and UTF-8.
  const std::wstring name = L"<&\"'> 连发宏";
  // The expected macroinfo line shows these fields as macro_type 0, play_times 3, delay_type 2 and
  // delay_time 50.
  const int id = store_.AddMacro(MacroRecord{0, name, 0, 3, 2, 50});
  ASSERT_GT(id, 0);
  // Stored out of order: the file lists them by record_index.
  ASSERT_GT(store_.AddMacroEvent([&] {
    MacroEvent e = Event(3, 65, L"A 松开", 9);
    e.macro_id = id;
    e.record_index = 2;
    return e;
  }()),
            0);
  ASSERT_GT(store_.AddMacroEvent([&] {
    MacroEvent e = Event(2, 65, L"A down", 7);
    e.macro_id = id;
    e.record_index = 0;
    return e;
  }()),
            0);
  ASSERT_GT(store_.AddMacroEvent([&] {
    // A type-1 event with value 70000 is written and read back. The refusal cases reject 70000
    // only as the value of a type-2 event.
    MacroEvent e = Event(1, 70000, L"70 s", 8);
    e.macro_id = id;
    e.record_index = 1;
    return e;
  }()),
            0);

  ExchangeWriter writer(store_);
  ASSERT_TRUE(writer.ExportMacro(id, name, Exchange("one.xml")));
  const std::string bytes = testenv::ReadFile(Exchange("one.xml"));
  // Every line ends in CR LF, and attributes appear in a fixed order. The comparison below is byte
  // for byte, so any change of spacing or order fails it.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<macro>\r\n"
      "<macroinfo macro_name=\"&lt;&amp;&quot;&apos;&gt; \xE8\xBF\x9E\xE5\x8F\x91\xE5\xAE\x8F\" macro_type=\"0\" "
      "play_times=\"3\" delay_type=\"2\" delay_time=\"50\"/>\r\n"
      "<macroitems>\r\n"
      "<item desc=\"A down\" index=\"0\" type=\"2\" value=\"65\" timestamp=\"7\"/>\r\n"
      "<item desc=\"70 s\" index=\"1\" type=\"1\" value=\"70000\" timestamp=\"8\"/>\r\n"
      "<item desc=\"A \xE6\x9D\xBE\xE5\xBC\x80\" index=\"2\" type=\"3\" value=\"65\" timestamp=\"9\"/>\r\n"
      "</macroitems>\r\n"
      "</macro>\r\n";
  EXPECT_EQ(bytes, expected);

  ExchangeImporter importer(store_);
  // A single-macro import adds a new macro and reports its new id in result.added. It never
  // overwrites the exported macro.
  const MacroImportResult result = importer.ImportMacro(Exchange("one.xml"));
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_EQ(result.added.size(), 1u);
  const int copy = result.added[0].macro_id;
  EXPECT_NE(copy, id);
  MacroRecord stored;
  ASSERT_TRUE(store_.GetMacro(copy, stored));
  EXPECT_EQ(stored.name, name);
  EXPECT_EQ(std::tie(stored.play_type, stored.play_times, stored.delay_type, stored.delay_time),
            std::make_tuple(0, 3, 2, 50));
  // Events of the original and of the copy are compared position by position, using type, index,
  // value, delay and description.
  std::vector<MacroEvent> original, imported;
  store_.ListMacroEvents(id, original);
  ASSERT_EQ(store_.ListMacroEvents(copy, imported), 3);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(std::tie(imported[i].type, imported[i].record_index, imported[i].value, imported[i].delay_time,
                       imported[i].desc),
              std::tie(original[i].type, original[i].record_index, original[i].value, original[i].delay_time,
                       original[i].desc));
  }
  // Importing again adds another copy; the first stays as it is.
  const MacroImportResult again = importer.ImportMacro(Exchange("one.xml"));
  ASSERT_TRUE(again.ok);
  std::vector<MacroRecord> macros;
  // Three macros: the original and two imported copies.
  EXPECT_EQ(store_.ListMacros(macros), 3);
  // The second import leaves the first copy's three events as they were.
  EXPECT_EQ(store_.ListMacroEvents(copy, imported), 3);
}

TEST_F(ExchangeFilesTest, AllMacrosFileCarriesAMacroWithoutEvents) {
  // Two macros, one with two events and one with none. This checks that an empty macro survives an
  // all-macros file.
  const int first = store_.AddMacro(MacroRecord{0, L"Two steps", 1, 1, 0, 0});
  const int empty = store_.AddMacro(MacroRecord{0, L"Nothing yet", 0, 9, 1, 0});
  ASSERT_TRUE(store_.SaveMacroEvents(first, {Event(4, 1, L"L down", 1), Event(5, 1, L"L up", 2)}));
  ExchangeWriter writer(store_);
  ASSERT_TRUE(writer.ExportAllMacros(Exchange("all.xml")));
  const std::string bytes = testenv::ReadFile(Exchange("all.xml"));
  // A macro without events is written as a self-closing macro_item. Being last, it is followed
  // directly by the closing root tag.
  EXPECT_NE(bytes.find("<macro_item macro_name=\"Nothing yet\" macro_type=\"0\" play_times=\"9\" delay_type=\"1\" "
                       "delay_time=\"0\"/>\r\n</macro>\r\n"),
            std::string::npos)
      << bytes;
  ASSERT_NE(bytes.find("<record_item>\r\n<item desc=\"L down\""), std::string::npos) << bytes;
  // A first and last occurrence at the same offset means exactly one record_item. The line above
  // has already shown that one exists, so only the macro with events gets one.
  EXPECT_EQ(bytes.find("<record_item"), bytes.rfind("<record_item")) << "one record_item only";

  // Macros come back in file order, as new rows.
  const MacroImportResult result = ExchangeImporter(store_).ImportMacros(Exchange("all.xml"));
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_EQ(result.added.size(), 2u);
  EXPECT_EQ(result.added[0].name, L"Two steps");
  EXPECT_EQ(result.added[1].name, L"Nothing yet");
  // `empty` is the highest id before the import, so the imported macros get ids above every
  // existing one.
  EXPECT_GT(result.added[0].macro_id, empty);
  std::vector<MacroEvent> events;
  EXPECT_EQ(store_.ListMacroEvents(result.added[0].macro_id, events), 2);
  EXPECT_EQ(store_.ListMacroEvents(result.added[1].macro_id, events), 0);
  MacroRecord stored;
  ASSERT_TRUE(store_.GetMacro(result.added[1].macro_id, stored));
  EXPECT_EQ(stored.play_times, 9);
}

// --- Profile files ----------------------------------------------------------------------------

TEST_F(ExchangeFilesTest, ProfileOfALightingModelComesBackUnderTheFileName) {
  FillProfileOne();
  ExchangeWriter writer(store_);
  // The third argument chooses whether lights are written. BuildProfile with false produces no
  // Lightitems element.
  ASSERT_TRUE(writer.ExportProfile(1, L"Profile 1", true, Exchange("Game.xml")));
  const std::string bytes = testenv::ReadFile(Exchange("Game.xml"));
  // The lightmode attribute carries the current mode, 3, and light items start with mode 1.
  EXPECT_NE(bytes.find("<Lightitems lightmode=\"3\">\r\n<item light_mode=\"1\" brightness="), std::string::npos)
      << bytes;
  // The group attributes come from dpi_flag 4, dpi_index 2 and dpi_count 4. DPI1 carries
  // dpi_group0_value 400, so file stage n holds store group n - 1.
  EXPECT_NE(
      bytes.find("<Mouse_DPI dpi_flag=\"4\" dpi_index=\"2\" dpi_count=\"4\">\r\n<DPI1 value=\"400\" color=\"255\"/>"),
      std::string::npos);
  EXPECT_NE(bytes.find("<Mouse>\r\n<button_respondtime value=\"12\"/>\r\n<report_rate value=\"8\"/>\r\n"),
            std::string::npos);

  // Profile 2 receives profile 1's file. The name comes from the file name "Game.xml", not from
  // the name written inside.
  const ProfileImportResult result = ExchangeImporter(store_).ImportProfile(Exchange("Game.xml"), 2, LightingModel());
  ASSERT_TRUE(result.ok) << result.error;
  // A successful profile import reports that the profile is to be written to the device.
  EXPECT_TRUE(result.write_profile_to_device);
  EXPECT_EQ(result.name, L"Game");
  EXPECT_EQ(Name(2), L"Game");
  EXPECT_EQ(Name(1), L"Profile 1");

  std::vector<KeyRecord> one, two;
  store_.ListKeyRecords(1, one);
  store_.ListKeyRecords(2, two);
  // All four assignments arrive, including the macro on button 3.
  EXPECT_EQ(Carried(two), Carried(one));
  EXPECT_EQ(store_.GetCurrentLightMode(2), 3);
  for (int mode : {1, 2, 3}) {
    LightRecord a, b;
    ASSERT_TRUE(store_.GetLight(1, mode, a));
    ASSERT_TRUE(store_.GetLight(2, mode, b));
    EXPECT_EQ(std::tie(b.brightness, b.speed, b.direction, b.colorful, b.colorindex),
              std::tie(a.brightness, a.speed, a.direction, a.colorful, a.colorindex));
    // All seven colours of each mode must match, not only the fields compared by std::tie above.
    EXPECT_TRUE(std::equal(a.color_value, a.color_value + 7, b.color_value)) << "mode " << mode;
  }
  for (const wchar_t* key : kCarried) EXPECT_EQ(Setting(2, key), Setting(1, key)) << platform::ToUtf8(key);
}

TEST_F(ExchangeFilesTest, ModelWithoutLightingWritesNoLightsAndIgnoresThem) {
  FillProfileOne();
  ExchangeWriter writer(store_);
  // BuildProfile returns the file's text without writing it. It returns nothing for a profile that
  // does not exist, as profile 7 shows below.
  const std::optional<std::wstring> plain = writer.BuildProfile(1, L"p", false);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->find(L"Lightitems"), std::wstring::npos);
  EXPECT_NE(plain->find(L"<Mouse_DPI"), std::wstring::npos);
  EXPECT_FALSE(writer.BuildProfile(7, L"p", false).has_value()) << "no such profile";

  // The file does hold lights. Importing it into a model without lighting must skip them, not
  // remove or overwrite them.
  ASSERT_TRUE(writer.ExportProfile(1, L"p", true, Exchange("Lit.xml")));
  std::vector<LightRecord> before, after;
  store_.ListLights(2, before);
  const ProfileImportResult result = ExchangeImporter(store_).ImportProfile(Exchange("Lit.xml"), 2, PlainModel());
  ASSERT_TRUE(result.ok) << result.error;
  store_.ListLights(2, after);
  // Same count and same values as before: brightness, status and first colour, compared record by
  // record.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].brightness, before[i].brightness);
    EXPECT_EQ(after[i].status, before[i].status);
    EXPECT_EQ(after[i].color_value[0], before[i].color_value[0]);
  }
  // The rest of the file still applies.
  EXPECT_EQ(Setting(2, L"dpi_group3_value"), L"12000");
  EXPECT_EQ(Name(2), L"Lit");
}

// Profile 2 starts with an assignment on button 1, dpi_group0_value 1234 and dpi_count 3. Each
// case then shows which missing or partial section changes what.
TEST_F(ExchangeFilesTest, PartsOfAProfileFileAndWhatTheyLeaveAlone) {
  ASSERT_GT(store_.SaveKeyRecord(Key(2, 1, 1, 3, 0, L"")), 0);
  ASSERT_TRUE(store_.SetConfigInt(2, L"dpi_group0_value", 1234));
  ASSERT_TRUE(store_.SetConfigInt(2, L"dpi_count", 3));
  // The name attribute is not used; every case expects the name "Part", taken from the file name.
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n<profileinfo name=\"ignored\">\r\n";
  const std::string tail = "</profileinfo>\r\n</profile>\r\n";
  struct Case {
    const char* what;
    std::string body;
    int buttons;             // assignments of profile 2 afterwards
    const wchar_t* dpi0;     // dpi_group0_value afterwards
    const wchar_t* colour0;  // dpi_group0_rgb afterwards
    const wchar_t* index;    // dpi_index afterwards
  };
  // Walked through: an empty or absent keyitems leaves no assignment. A file without Mouse_DPI
  // keeps value 1234, colour 255 and index 1. Empty attributes count as absent, so 1234 stays
  // while colour 65280 and index 2 apply (2 is below the stored count 3). Count 1 moves index 1 to
  // 0. A default assignment is stored as no row.
  const Case cases[] = {
      {"empty keyitems clears the buttons", "<keyitems/>\r\n", 0, L"1234", L"255", L"1"},
      {"no keyitems clears them as well", "", 0, L"1234", L"255", L"1"},
      {"no Mouse_DPI leaves the stages",
       "<keyitems>\r\n<item key_code=\"4\" macro_type=\"9\" macro_value=\"1\"/>\r\n</keyitems>\r\n", 1, L"1234", L"255",
       L"1"},
      {"an empty attribute is a missing one",
       "<Mouse_DPI dpi_flag=\"\" dpi_index=\"2\" dpi_count=\"\">\r\n<DPI1 value=\"\" "
       "color=\"65280\"/>\r\n</Mouse_DPI>\r\n",
       0, L"1234", L"65280", L"2"},
      {"fewer stages than the selected one moves the selection", "<Mouse_DPI dpi_count=\"1\"/>\r\n", 0, L"1234", L"255",
       L"0"},
      {"a default assignment is no row",
       "<keyitems>\r\n<item key_code=\"1\" macro_type=\"1\" macro_value=\"0\" macro_value2=\"0\"/>\r\n</keyitems>\r\n",
       0, L"1234", L"255", L"1"},
  };
  // Each case starts from the same state. The button-1 row, colour, index and count are put back,
  // because an earlier case may have cleared or changed them.
  for (const Case& c : cases) {
    ASSERT_GT(store_.SaveKeyRecord(Key(2, 1, 1, 3, 0, L"")), 0);
    ASSERT_TRUE(store_.SetConfigInt(2, L"dpi_group0_rgb", 255));
    ASSERT_TRUE(store_.SetConfigInt(2, L"dpi_index", 1));
    ASSERT_TRUE(store_.SetConfigInt(2, L"dpi_count", 3));
    Write("Part.xml", head + c.body + tail);
    const ProfileImportResult result = ExchangeImporter(store_).ImportProfile(Exchange("Part.xml"), 2, LightingModel());
    ASSERT_TRUE(result.ok) << c.what << ": " << result.error;
    std::vector<KeyRecord> keys;
    // In the third case button 1's row is gone and only button 4's remains. The file's keyitems
    // replace the profile's assignments rather than adding to them.
    EXPECT_EQ(store_.ListKeyRecords(2, keys), c.buttons) << c.what;
    EXPECT_EQ(Setting(2, L"dpi_group0_value"), c.dpi0) << c.what;
    EXPECT_EQ(Setting(2, L"dpi_group0_rgb"), c.colour0) << c.what;
    EXPECT_EQ(Setting(2, L"dpi_index"), c.index) << c.what;
    EXPECT_EQ(Name(2), L"Part") << c.what;
  }
}

TEST_F(ExchangeFilesTest, MacroAssignmentsFollowTheDatabaseMacros) {
  // Two macros; `other` is the id the file uses for buttons 1 and 3. Button 2 of profile 2 starts
  // with a keyboard assignment.
  const int burst = store_.AddMacro(L"Burst");
  const int other = store_.AddMacro(L"Other");
  ASSERT_GT(store_.SaveKeyRecord(Key(2, 2, 2, 0x04, 0, L"A")), 0);
  // Button 1: the id names another macro, the name finds Burst. Button 2:
  // neither id nor name exists, so its keyboard assignment stays. Button 3:
  // no name shown, the id exists. Button 4: a missing macro on a button at
  // its default, which stays at its default.
  Write("Macros.xml",
        "<profile><profileinfo><keyitems>"
        "<item key_code=\"1\" macro_type=\"4\" macro_value=\"" +
            std::to_string(other) +
            "\" macro_desc=\"Burst\"/>"
            "<item key_code=\"2\" macro_type=\"4\" macro_value=\"77\" macro_desc=\"Gone\"/>"
            "<item key_code=\"3\" macro_type=\"4\" macro_value=\"" +
            std::to_string(other) +
            "\"/>"
            "<item key_code=\"4\" macro_type=\"4\" macro_value=\"78\" macro_desc=\"Gone too\"/>"
            "</keyitems></profileinfo></profile>");
  const ProfileImportResult result = ExchangeImporter(store_).ImportProfile(Exchange("Macros.xml"), 2, LightingModel());
  ASSERT_TRUE(result.ok) << result.error;
  // kept_buttons lists the buttons whose macro could not be found by name or id, here 2 and 4.
  // Their current assignments stay.
  EXPECT_EQ(result.kept_buttons, (std::vector<int>{2, 4}));
  std::vector<KeyRecord> keys;
  store_.ListKeyRecords(2, keys);
  // Button 1 resolves by name to Burst even though its id names Other. Button 3 falls back to the
  // id. Button 2 keeps its keyboard row, and button 4 gets no row.
  EXPECT_EQ(Carried(keys), (std::vector<std::tuple<int, int, int, int, int, std::wstring>>{
                               {1, 4, burst, 0, 0, L"Burst"}, {2, 2, 0x04, 0, 0, L"A"}, {3, 4, other, 0, 0, L""}}));
}

TEST_F(ExchangeFilesTest, LightModeWithoutARecordKeepsTheCurrentOne) {
  // Mode 9 has no light record. Its item is ignored and the current mode stays 1. color_value7 is
  // the seventh colour and lands in color_value[6].
  Write("Lights.xml",
        "<profile><profileinfo><Lightitems lightmode=\"9\">"
        "<item light_mode=\"9\" brightness=\"1\"/><item light_mode=\"2\" brightness=\"3\" color_value7=\"42\"/>"
        "</Lightitems></profileinfo></profile>");
  const ProfileImportResult result = ExchangeImporter(store_).ImportProfile(Exchange("Lights.xml"), 2, LightingModel());
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(store_.GetCurrentLightMode(2), 1);
  LightRecord two;
  ASSERT_TRUE(store_.GetLight(2, 2, two));
  EXPECT_EQ(two.brightness, 3);
  EXPECT_EQ(two.color_value[6], 42);
  // Light(2, 2, 22) gave the stored speed 22 % 3 = 1. The file omits speed, so that 1 must remain.
  EXPECT_EQ(two.speed, Light(2, 2, 22).speed) << "a value the file leaves out stays";
  // Importing does not create a record for a mode the profile lacks.
  EXPECT_FALSE(store_.GetLight(2, 9, two));
}

// Brightness and speed above the mouse's five levels (files of older
// versions) come in as the highest level, not as values the page cannot show.
TEST_F(ExchangeFilesTest, LightLevelsAboveTheMouseLevelsImportAsTheHighest) {
  // Mode 2's 10 and 15 exceed the levels and become kLightLevelMax. Mode 3's 2 and 4 are within
  // range and stay as written.
  Write("Bright.xml",
        "<profile><profileinfo><Lightitems lightmode=\"2\">"
        "<item light_mode=\"2\" brightness=\"10\" speed=\"15\"/><item light_mode=\"3\" brightness=\"2\" speed=\"4\"/>"
        "</Lightitems></profileinfo></profile>");
  const ProfileImportResult result = ExchangeImporter(store_).ImportProfile(Exchange("Bright.xml"), 2, LightingModel());
  ASSERT_TRUE(result.ok) << result.error;
  LightRecord light;
  ASSERT_TRUE(store_.GetLight(2, 2, light));
  EXPECT_EQ(light.brightness, kLightLevelMax);
  EXPECT_EQ(light.speed, kLightLevelMax);
  ASSERT_TRUE(store_.GetLight(2, 3, light));
  EXPECT_EQ(light.brightness, 2);
  EXPECT_EQ(light.speed, 4);
}

// The tag of each line of a written file ("/x" for an end tag), and whether
// every line ends in CR LF.
std::vector<std::string> LineTags(const std::string& bytes, bool& crlf) {
  std::vector<std::string> tags;
  // crlf starts true only if the text ends in CR LF. Each line can then only clear it. The end ==
  // start test runs first, so an empty first line never reads bytes[-1].
  crlf = bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos || end == start || bytes[end - 1] != '\r') crlf = false;
    // The line excludes the LF but keeps its CR, which is why CR is one of the name-ending
    // characters below.
    const std::string line = bytes.substr(start, (end == std::string::npos ? bytes.size() : end) - start);
    // The name starts after '<', or after "</" for an end tag, and ends at a blank, '/', '>' or
    // CR. For example, "</keyitems>" has '>' at 10, giving substr(1, 9) = "/keyitems". "<?xml
    // version" stops at the blank at 5, giving "?xml".
    const std::size_t nameEnd = line.find_first_of(" />\r", line.size() > 1 && line[1] == '/' ? 2 : 1);
    tags.push_back(line.substr(1, nameEnd == std::string::npos ? std::string::npos : nameEnd - 1));
    // A last line without a newline ends the loop after its tag is recorded.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return tags;
}

TEST_F(ExchangeFilesTest, ProfileFileStandsInLayoutOrderOneElementPerLine) {
  FillProfileOne();
  // A setting the store lacks is written empty, and an empty value imports as none.
  Exec(File(), "DELETE FROM t_configdata WHERE profile = 1 AND key = 'sensor_flag'");
  ASSERT_TRUE(ExchangeWriter(store_).ExportProfile(1, L"Profile 1", false, Exchange("Plain.xml")));
  const std::string bytes = testenv::ReadFile(Exchange("Plain.xml"));
  bool crlf = false;
  // FillProfileOne's four assignments each give an item line. Six DPI lines appear although
  // dpi_count is 4. The nine Mouse settings follow in a fixed order. Lights are missing because
  // the export was asked to leave them out.
  const std::vector<std::string> expected = {"?xml",
                                             "profile",
                                             "profileinfo",
                                             "keyitems",
                                             "item",
                                             "item",
                                             "item",
                                             "item",
                                             "/keyitems",
                                             "Mouse_DPI",
                                             "DPI1",
                                             "DPI2",
                                             "DPI3",
                                             "DPI4",
                                             "DPI5",
                                             "DPI6",
                                             "/Mouse_DPI",
                                             "Mouse",
                                             "button_respondtime",
                                             "report_rate",
                                             "sensor_flag",
                                             "liftoff_height",
                                             "scroll_flag",
                                             "e-sports_flag",
                                             "sleep_light",
                                             "move_wakeup",
                                             "move_closelight",
                                             "/Mouse",
                                             "/profileinfo",
                                             "/profile"};
  EXPECT_EQ(LineTags(bytes, crlf), expected);
  EXPECT_TRUE(crlf);
  // The file must begin with the XML declaration at offset 0, so no byte-order mark may precede
  // it.
  EXPECT_EQ(bytes.rfind("<?xml", 0), 0u) << "no byte-order mark";
  EXPECT_NE(bytes.find("<profileinfo name=\"Profile 1\">\r\n"), std::string::npos);
  // macro_value3 is written as 0 although FillProfileOne never set it.
  EXPECT_NE(bytes.find("<item key_code=\"2\" macro_type=\"2\" macro_value=\"6\" macro_value2=\"1\" "
                       "macro_value3=\"0\" macro_desc=\"Ctrl+C\"/>\r\n"),
            std::string::npos);
  // The missing setting is written with an empty value.
  EXPECT_NE(bytes.find("<sensor_flag value=\"\"/>\r\n"), std::string::npos);

  // Profile 2's sensor_flag is set first. The empty value in the file must leave 21 in place,
  // while report_rate 8 still imports.
  ASSERT_TRUE(store_.SetConfigInt(2, L"sensor_flag", 21));
  const ProfileImportResult result = ExchangeImporter(store_).ImportProfile(Exchange("Plain.xml"), 2, PlainModel());
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(Setting(2, L"sensor_flag"), L"21");
  EXPECT_EQ(Setting(2, L"report_rate"), L"8");
}

// --- Names ------------------------------------------------------------------------------------

TEST(ExchangeNames, ProfileNameComesFromTheFileName) {
  // A trailing ".xml" is removed in any letter case, and only the last one ("a.b.Xml" gives
  // "a.b"). Other extensions stay. Control characters, tabs and the trailing blank are removed.
  // UTF-8 file names become wide text, and ".xml" alone gives an empty name.
  const struct {
    const char* path;
    const wchar_t* name;
  } cases[] = {
      {"/x/Game.xml", L"Game"},
      {"/x/Office.XML", L"Office"},
      {"/x/Notes.txt", L"Notes.txt"},
      {"/x/.xml", L""},
      {"/x/a.b.Xml", L"a.b"},
      {"/x/\x01Tab\tbed .xml", L"Tabbed"},
      {"/x/\xE6\xB8\xB8\xE6\x88\x8F.xml", L"游戏"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExchangeReader::ProfileNameFromPath(c.path), c.name) << c.path;
  // A 100-character name is cut to exactly kMaxNameLength.
  EXPECT_EQ(ExchangeReader::CleanName(std::wstring(100, L'x')).size(), ExchangeReader::kMaxNameLength);
  // Blanks at both ends, C1 controls, DEL, CR and LF go. Angle brackets are ordinary characters
  // and stay.
  EXPECT_EQ(ExchangeReader::CleanName(L" a\u0085b\u007f<c>\r\n "), L"ab<c>");
  // A name cut at the limit does not end in a blank.
  const std::wstring cut = std::wstring(ExchangeReader::kMaxNameLength - 1, L'x') + L" y";
  EXPECT_EQ(ExchangeReader::CleanName(cut), std::wstring(ExchangeReader::kMaxNameLength - 1, L'x'));
  // Cleaning an already cleaned name gives the same name.
  EXPECT_EQ(ExchangeReader::CleanName(ExchangeReader::CleanName(cut)), ExchangeReader::CleanName(cut));
}

TEST_F(ExchangeFilesTest, FileNameWithoutANameKeepsTheProfileName) {
  // The file name is ".xml" alone, so the name derived from it is empty.
  Write(".xml", "<profile><profileinfo/></profile>");
  const ProfileImportResult result = ExchangeImporter(store_).ImportProfile(Exchange(".xml"), 2, LightingModel());
  ASSERT_TRUE(result.ok) << result.error;
  // An empty name from the file is not applied; the profile keeps its name, and result.name
  // reports that kept name.
  EXPECT_EQ(result.name, L"Profile 2");
  EXPECT_EQ(Name(2), L"Profile 2");
}

// --- Files that change nothing ------------------------------------------------------------------

TEST_F(ExchangeFilesTest, RefusedFilesLeaveTheDatabaseAsItWas) {
  FillProfileOne();
  // A macro with an event gives the macro tables rows whose survival the dumps compare.
  ASSERT_TRUE(store_.SaveMacroEvents(store_.AddMacro(L"Kept"), {Event(2, 65, L"A", 1)}));
  // Selects which import a refused file is fed to.
  enum Kind { kProfile, kMacro, kAllMacros };
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  auto profile = [&](const std::string& body) {
    return xml + "<profile>\r\n<profileinfo>\r\n" + body + "</profileinfo>\r\n</profile>\r\n";
  };
  auto macro = [&](const std::string& info, const std::string& items) {
    return xml + "<macro>\r\n<macroinfo " + info + "/>\r\n<macroitems>\r\n" + items + "</macroitems>\r\n</macro>\r\n";
  };
  // i runs from 0 to 200, so 201 events, one over the 200 allowed.
  std::string manyEvents;
  for (int i = 0; i <= 200; ++i) manyEvents += "<item type=\"1\" value=\"5\"/>";
  std::string manyMacros = xml + "<macro>";
  // kMaxMacros + 1 macro items, one more than allowed.
  for (std::size_t i = 0; i <= ExchangeReader::kMaxMacros; ++i) manyMacros += "<macro_item macro_name=\"m\"/>";
  manyMacros += "</macro>";
  // A well-formed profile followed by a comment of kMaxFileBytes characters. The file exceeds the
  // cap while staying well-formed, so only the size check can refuse it.
  std::string oversized = profile("") + "<!--" + std::string(ExchangeReader::kMaxFileBytes, 'x') + "-->";
  // Each case names a substring of the expected reason. For example, "unknown function 1/11" shows
  // type and value. The stored-count case is refused because dpi_index 5 is not below the stored
  // count 4 from FillProfileOne. The colour 16777216 is 2 to the 24th. In "second macro bad", the
  // valid first macro must not be added either.
  const struct {
    const char* what;
    const char* reason;  // part of the reason given
    Kind kind;
    std::string bytes;
  } cases[] = {
      {"zero bytes", "empty", kProfile, ""},
      {"malformed XML", "well-formed", kProfile, xml + "<profile><profileinfo></profile>"},
      {"wrong root", "root", kProfile, macro("macro_name=\"m\"", "")},
      {"over the size cap", "larger", kProfile, oversized},
      {"button not of the model", "not a button", kProfile,
       profile("<keyitems><item key_code=\"9\" macro_type=\"1\" macro_value=\"1\"/></keyitems>")},
      {"function not in the code table", "unknown function 1/11", kProfile,
       profile("<keyitems><item key_code=\"1\" macro_type=\"1\" macro_value=\"11\"/></keyitems>")},
      {"repeat below five clicks", "unknown function 7/4", kProfile,
       profile("<keyitems><item key_code=\"1\" macro_type=\"7\" macro_value=\"4\"/></keyitems>")},
      {"button twice", "twice", kProfile,
       profile("<keyitems><item key_code=\"1\" macro_type=\"9\" macro_value=\"1\"/>"
               "<item key_code=\"1\" macro_type=\"9\" macro_value=\"1\"/></keyitems>")},
      {"key code not a number", "key_code", kProfile,
       profile("<keyitems><item key_code=\"1x\" macro_type=\"9\" macro_value=\"1\"/></keyitems>")},
      {"seven stages", "dpi_count", kProfile, profile("<Mouse_DPI dpi_flag=\"6\" dpi_index=\"0\" dpi_count=\"7\"/>")},
      {"selected stage not below the count", "stage count 4", kProfile,
       profile("<Mouse_DPI dpi_index=\"4\" dpi_count=\"4\"/>")},
      {"selected stage not below the stored count", "stage count", kProfile, profile("<Mouse_DPI dpi_index=\"5\"/>")},
      {"DPI of zero", "\"value\"", kProfile, profile("<Mouse_DPI><DPI2 value=\"0\"/></Mouse_DPI>")},
      {"colour beyond 24 bits", "color", kProfile, profile("<Mouse_DPI><DPI2 color=\"16777216\"/></Mouse_DPI>")},
      {"report rate not of the model", "report rate 64", kProfile,
       profile("<Mouse><report_rate value=\"64\"/></Mouse>")},
      {"wake-up flag of 2", "move_wakeup", kProfile, profile("<Mouse><move_wakeup value=\"2\"/></Mouse>")},
      {"light colour out of range", "color_value3", kProfile,
       profile("<Lightitems lightmode=\"1\"><item light_mode=\"1\" color_value3=\"-1\"/></Lightitems>")},
      {"single import of an all-macros file", "all macros", kMacro,
       xml + "<macro><macro_item macro_name=\"a\"/></macro>"},
      {"macro without a name", "no name", kMacro, macro("macro_name=\"\x01\"", "")},
      {"play count out of range", "play_times", kMacro, macro("macro_name=\"a\" play_times=\"1000\"", "")},
      {"fixed delay out of range", "delay_time", kMacro,
       macro("macro_name=\"a\" delay_type=\"2\" delay_time=\"10001\"", "")},
      {"event type out of range", "\"type\"", kMacro, macro("macro_name=\"a\"", "<item type=\"6\" value=\"1\"/>")},
      {"key code of an event out of range", "\"value\"", kMacro,
       macro("macro_name=\"a\"", "<item type=\"2\" value=\"70000\"/>")},
      {"event without a type", "lacks", kMacro, macro("macro_name=\"a\"", "<item value=\"1\"/>")},
      {"201 events", "more than 200", kMacro, macro("macro_name=\"a\"", manyEvents)},
      {"one macro too many", "more than", kAllMacros, manyMacros},
      {"second macro bad", "macro_type", kAllMacros,
       xml + "<macro><macro_item macro_name=\"a\"/><macro_item macro_name=\"b\" macro_type=\"9\"/></macro>"},
  };
  // One importer serves every case, so a refusal must leave nothing in it that changes the next
  // case.
  ExchangeImporter importer(store_);
  for (const auto& c : cases) {
    // The dump is taken before each case, so every case is compared with the state just before it.
    const std::string before = Dump(File());
    Write("Bad.xml", c.bytes);
    bool ok = false;
    std::string error;
    if (c.kind == kProfile) {
      const ProfileImportResult r = importer.ImportProfile(Exchange("Bad.xml"), 1, LightingModel());
      // A profile import counts as done if it reports success or asks for a device write. A
      // refusal must clear both.
      ok = r.ok || r.write_profile_to_device;
      error = r.error;
    } else {
      const MacroImportResult r =
          c.kind == kMacro ? importer.ImportMacro(Exchange("Bad.xml")) : importer.ImportMacros(Exchange("Bad.xml"));
      // A macro refusal must also report no added macros, not merely ok == false.
      ok = r.ok || !r.added.empty();
      error = r.error;
    }
    EXPECT_FALSE(ok) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    // Schema and every row must match the dump taken before the import.
    EXPECT_EQ(Dump(File()), before) << c.what;
  }
  // The failed imports targeted profile 1, and its name was not replaced by the file's name.
  EXPECT_EQ(Name(1), L"Profile 1");
  // A file that does not exist is refused as well.
  EXPECT_FALSE(importer.ImportProfile(Exchange("missing.xml"), 1, LightingModel()).ok);
}

// Either layout is restored through ImportMacros: a single macro's file as
// one macro, an all-macros file as all of them.
TEST_F(ExchangeFilesTest, ImportMacrosRecognisesEitherLayout) {
  const int macro = store_.AddMacro(L"Three");
  ASSERT_TRUE(store_.SaveMacroEvents(macro, {Event(2, 1, L"a", 1), Event(2, 2, L"b", 2)}));
  ASSERT_GT(store_.AddMacro(L"Other"), 0);
  ExchangeWriter writer(store_);
  // The single-macro file holds only "Three". The all-macros file below holds both "Three" and
  // "Other", hence two added.
  ASSERT_TRUE(writer.ExportMacro(macro, L"Three", Exchange("One.xml")));
  ASSERT_TRUE(writer.ExportAllMacros(Exchange("All.xml")));
  ExchangeImporter importer(store_);
  // ImportMacros recognises the single-macro root and adds one macro with its two events.
  const MacroImportResult one = importer.ImportMacros(Exchange("One.xml"));
  ASSERT_TRUE(one.ok) << one.error;
  ASSERT_EQ(one.added.size(), 1u);
  EXPECT_EQ(one.added[0].name, L"Three");
  std::vector<MacroEvent> events;
  EXPECT_EQ(store_.ListMacroEvents(one.added[0].macro_id, events), 2);
  const MacroImportResult all = importer.ImportMacros(Exchange("All.xml"));
  ASSERT_TRUE(all.ok) << all.error;
  EXPECT_EQ(all.added.size(), 2u);
  // A file in neither layout says what the all-macros reader found.
  Write("Neither.xml", "<?xml version=\"1.0\"?><profile/>");
  // A profile file is in neither layout. The import fails with a non-empty error, taken from the
  // all-macros reader.
  const MacroImportResult neither = importer.ImportMacros(Exchange("Neither.xml"));
  EXPECT_FALSE(neither.ok);
  EXPECT_FALSE(neither.error.empty());
}

TEST_F(ExchangeFilesTest, StoreFailureHalfWayLeavesTheDatabaseAsItWas) {
  FillProfileOne();
  ExchangeWriter writer(store_);
  // Exported with lights, so the light-record trigger below has an update to fail on.
  ASSERT_TRUE(writer.ExportProfile(1, L"p", true, Exchange("Game.xml")));
  const int macro = store_.AddMacro(L"Three");
  // The event values 1, 2 and 3 let the trigger fail on the third insert, after two have
  // succeeded.
  ASSERT_TRUE(store_.SaveMacroEvents(macro, {Event(2, 1, L"a", 1), Event(2, 2, L"b", 2), Event(2, 3, L"c", 3)}));
  // The file holds Burst, which has no events, and Three, so the failure falls inside the import
  // of Three.
  ASSERT_TRUE(writer.ExportAllMacros(Exchange("All.xml")));
  // Each trigger fails one statement after others of the same import have
  // already succeeded.
  const struct {
    const char* what;
    const char* trigger;
    bool profile;
  } cases[] = {
      {"last setting",
       "CREATE TRIGGER fail BEFORE UPDATE ON t_configdata WHEN NEW.key = 'move_closelight' "
       "BEGIN SELECT RAISE(ABORT, 'injected'); END",
       true},
      {"a light record",
       "CREATE TRIGGER fail BEFORE UPDATE ON t_light_data WHEN NEW.mode = 2 "
       "BEGIN SELECT RAISE(ABORT, 'injected'); END",
       true},
      {"a button",
       "CREATE TRIGGER fail BEFORE INSERT ON t_key_macro_data WHEN NEW.key_code = 4 "
       "BEGIN SELECT RAISE(ABORT, 'injected'); END",
       true},
      {"third event",
       "CREATE TRIGGER fail BEFORE INSERT ON t_macrorecord WHEN NEW.value = 3 "
       "BEGIN SELECT RAISE(ABORT, 'injected'); END",
       false},
  };
  ExchangeImporter importer(store_);
  for (const auto& c : cases) {
    // The trigger is created before the dump, so both dumps of this case include it.
    Exec(File(), c.trigger);
    const std::string before = Dump(File());
    // The raw bytes of the database file are kept as well, to show that the failed import leaves
    // even the file unchanged.
    const std::string fileBefore = testenv::ReadFile(File());
    if (c.profile) {
      const ProfileImportResult r = importer.ImportProfile(Exchange("Game.xml"), 2, LightingModel());
      EXPECT_FALSE(r.ok) << c.what;
      // A failed profile import must not ask for a device write.
      EXPECT_FALSE(r.write_profile_to_device) << c.what;
    } else {
      const MacroImportResult r = importer.ImportMacros(Exchange("All.xml"));
      EXPECT_FALSE(r.ok) << c.what;
      EXPECT_TRUE(r.added.empty()) << c.what;
    }
    EXPECT_EQ(Dump(File()), before) << c.what;
    // Comparing a bool keeps a failure message short, without printing the whole database file as
    // EXPECT_EQ on two strings would.
    EXPECT_EQ(testenv::ReadFile(File()) == fileBefore, true) << c.what << ": the file's bytes changed";
    // The name "Game" from the file name is not applied either.
    EXPECT_EQ(Name(2), L"Profile 2") << c.what;
    // Dropping the trigger lets the next case create its own under the same name, and lets the
    // final imports succeed.
    Exec(File(), "DROP TRIGGER fail");
  }
  // Without the trigger the same files import.
  EXPECT_TRUE(importer.ImportProfile(Exchange("Game.xml"), 2, LightingModel()).ok);
  // The same files import once the trigger is gone, so the failures came only from the triggers.
  EXPECT_TRUE(importer.ImportMacros(Exchange("All.xml")).ok);
}

TEST_F(ExchangeFilesTest, OnlyRegularFilesAreRead) {
  // A FIFO and a folder, both named like exchange files. Both must be refused by type before any
  // read; opening a FIFO for reading blocks until a writer appears.
  const std::filesystem::path pipe = Exchange("pipe.xml");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::filesystem::path folder = Exchange("folder.xml");
  std::filesystem::create_directory(folder);
  ExchangeImporter importer(store_);
  for (const auto& path : {pipe, folder}) {
    const ProfileImportResult profile = importer.ImportProfile(path, 1, LightingModel());
    EXPECT_FALSE(profile.ok) << path;
    // The profile import gives exactly this error text.
    EXPECT_EQ(profile.error, "not a regular file") << path;
    EXPECT_FALSE(importer.ImportMacro(path).ok) << path;
    EXPECT_FALSE(importer.ImportMacros(path).ok) << path;
  }
  // Profile 1's name is unchanged by the refused imports.
  EXPECT_EQ(Name(1), L"Profile 1");
}

TEST_F(ExchangeFilesTest, ClosedStoreImportsNothingAndSaysSo) {
  // Both files are written while the store is still open, so the imports below fail only because
  // it is closed.
  ASSERT_TRUE(ExchangeWriter(store_).ExportProfile(1, L"p", true, Exchange("Game.xml")));
  ASSERT_GT(store_.AddMacro(L"m"), 0);
  ASSERT_TRUE(ExchangeWriter(store_).ExportAllMacros(Exchange("All.xml")));
  store_.CloseDatabase();
  ExchangeImporter importer(store_);
  const ProfileImportResult profile = importer.ImportProfile(Exchange("Game.xml"), 1, LightingModel());
  EXPECT_FALSE(profile.ok);
  EXPECT_FALSE(profile.write_profile_to_device);
  // The profile error names the database as the cause.
  EXPECT_NE(profile.error.find("database"), std::string::npos) << profile.error;
  const MacroImportResult macros = importer.ImportMacros(Exchange("All.xml"));
  EXPECT_FALSE(macros.ok);
  EXPECT_TRUE(macros.added.empty());
  // Nor does it export: no file rather than an empty one.
  EXPECT_FALSE(ExchangeWriter(store_).ExportAllMacros(Exchange("Closed.xml")));
  EXPECT_FALSE(ExchangeWriter(store_).ExportProfile(1, L"p", true, Exchange("Closed.xml")));
  // Neither export leaves a file behind at the target path.
  EXPECT_FALSE(std::filesystem::exists(Exchange("Closed.xml")));
}
