// The start-up steps that join the program's services to the toolkit, and
// the summary a plain start prints.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "TestEnv.h"
#include "app/Startup.h"
#include "app/StartupSummary.h"
#include "catalog/Catalog.h"
#include "platform/Text.h"
#include "shell/AppNames.h"
#include "shell/DataFileProblems.h"
#include "shell/Log.h"
#include "shell/Environment.h"
#include "shell/LanguageSet.h"
#include "shell/Localisation.h"
#include "store/SettingsStore.h"
#include "toolkit/core/MRender.h"
#include "toolkit/core/Manager.h"

namespace fs = std::filesystem;

namespace {

// Each case starts and ends with the default names on both sides and an
// empty language set.
class StartupTest : public ::testing::Test {
 protected:
  // Reset runs before each case as well as after it, so no case depends on what an earlier one
  // left behind, whatever order the cases run in.
  void SetUp() override { Reset(); }
  void TearDown() override {
    // Both handlers are cleared before the language goes back to English, so that switch runs no
    // handler a case installed, such as one whose lambda captured that case's locals.
    DUI::MRender::SetSkinProblemHandler(nullptr);
    shell::SetLanguageChangedHandler(nullptr);
    shell::SetLanguage(shell::kLangEnglish);
    Reset();
  }
  // The shell's names and the toolkit's copies are set separately because the toolkit keeps its
  // own until HandNamesToToolkit copies them over.
  static void Reset() {
    shell::SetUserFoldersOff(false);
    shell::ClearDataFileProblems();
    shell::SetApplicationName(shell::kDefaultApplicationName);
    shell::SetFontName(shell::kDefaultFontName);
    DUI::Manager::SetDeviceName(shell::kDefaultApplicationName);
    DUI::Manager::SetFontName(shell::kDefaultFontName);
    shell::LanguageSet::Clear();
  }
  // Each case gets its own user folders; the damaged-catalog case makes a further pair for each
  // row.
  testenv::FreshUserFolders home_;
};

// Runs PrintStartupSummary into a temporary file and returns the text it wrote; if no temporary
// file can be made it returns an empty string, so the caller's checks fail instead of crashing.
std::string Capture(const fs::path& programFolder) {
  std::FILE* out = std::tmpfile();
  EXPECT_NE(out, nullptr);
  if (out == nullptr) return {};
  EXPECT_EQ(app::PrintStartupSummary(programFolder, out), 0);
  std::string text;
  // Writing left the position at the end, so it is rewound before reading back.
  std::rewind(out);
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  return text;
}

}  // namespace

TEST_F(StartupTest, TheEarlyReadBecomesTheLanguageSetAndTheName) {
  // A caption of nullopt stands for a catalog with no software element; applicationName is the
  // name expected after adoption.
  struct Case {
    const char* name;
    std::set<int> languages;
    std::optional<std::wstring> caption;
    const wchar_t* applicationName;
  } cases[] = {
      {"languages and caption", {1033, 2052}, L"Abc", L"Abc"},
      {"no software element: the name stays", {1041}, std::nullopt, L"Velmora"},
      {"an empty caption names the application with nothing", {}, L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset runs in every row because each row changes the names.
    Reset();
    shell::LanguageSet::Add(1058);  // an earlier set never survives
    CatalogStart start;
    start.languages = c.languages;
    start.caption = c.caption;
    app::AdoptCatalogStart(start);
    // The set is replaced, not merged: row three expects it empty even though 1058 was added just
    // before.
    EXPECT_EQ(shell::LanguageSet::All(), c.languages);
    EXPECT_EQ(shell::ApplicationName(), c.applicationName);
    // The toolkit learns the name only when start-up hands it over.
    EXPECT_EQ(DUI::Manager::GetDeviceName(), L"Velmora");
    app::HandNamesToToolkit();
    // After hand-over the toolkit shows the adopted name, even the empty one of row three.
    EXPECT_EQ(DUI::Manager::GetDeviceName(), c.applicationName);
  }
}

// A damaged or missing catalog: one log line naming the file and the
// damage, no application name, and no folder or value made under the
// built-in name (the user's own folders carry the catalog's name).
TEST_F(StartupTest, ADamagedCatalogIsLoggedOnceAndMakesNoFolders) {
  // The real catalog supplies the bytes for the "cut" row; more than 100 bytes means half of it is
  // a non-empty truncated file.
  const std::string whole = testenv::ReadFile(testenv::SourceDir() / "data" / "config.xml");
  ASSERT_GT(whole.size(), 100u);
  // The garbage row passes an explicit length of 20, so its embedded zero bytes are kept in the
  // string.
  struct Case {
    const char* kind;
    std::optional<std::string> bytes;  // nullopt: no file
    const char* problem;               // the start of what the log says
  } cases[] = {
      {"cut", whole.substr(0, whole.size() / 2), "not well-formed"},
      {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe<<<config", 20), "not well-formed"},
      {"empty", std::string(), "empty"},
      {"missing", std::nullopt, "missing"},
      {"another root", std::string("<?xml version=\"1.0\"?>\r\n<settings/>\r\n"), "no \"config\" element"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Reset();
    // Fresh user and program folders for each row, so the folder checks at the end see only what
    // this row made.
    testenv::FreshUserFolders home;
    testenv::TempDir program;
    const fs::path file = program.Path() / "config.xml";
    if (c.bytes) testenv::WriteFile(file, *c.bytes);
    std::vector<std::string> lines;
    shell::SetLogSink([&](const std::string& line) { lines.push_back(line); });

    const CatalogStart start = ReadLanguagesAndName(program.Path());
    EXPECT_TRUE(lines.empty()) << "the early read leaves the report to start-up";
    // rfind with position 0 returns 0 only when the problem text starts with the expected words.
    EXPECT_EQ(start.problem.rfind(c.problem, 0), 0u) << start.problem;
    app::AdoptCatalogStart(start);
    // Adoption is what reports the problem: exactly one line, naming the full file path and the
    // damage.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.problem), std::string::npos) << lines[0];

    // The rest of a start: the language, the database folder, the log, the
    // full read of the catalog.
    shell::ChooseLanguage();
    SettingsStore store;
    app::PrepareDatabaseFolder(store);
    // With no application name the store gets no database folder, so opening a database for device
    // type 3 must fail.
    EXPECT_TRUE(store.DatabaseFolder().empty());
    EXPECT_FALSE(store.OpenForDeviceType(3, [](int) { return std::wstring(L"veyra_swift8k"); }));
    // This write is attempted on purpose; the final check shows it stored nothing under the config
    // home.
    shell::WriteRegistryInt(L"DeviceType", 101);
    NullCatalogSink sink;
    // The full read meets the same damaged file again; the line count and problem list below show
    // it adds no second report.
    const Catalog catalog = ReadDeviceList(program.Path(), program.Path(), sink, nullptr);
    EXPECT_TRUE(catalog.models.empty());
    EXPECT_FALSE(catalog.problem.empty());
    shell::SetLogSink(nullptr);
    // A line logged after the sink is cleared must neither reach lines nor create anything under
    // the user folders.
    shell::Log("a line with no log file");

    EXPECT_EQ(lines.size(), 1u) << "one line for one problem";
    // TakeDataFileProblems hands over the list; one entry for the file despite two reads.
    const std::vector<shell::DataFileProblem> told = shell::TakeDataFileProblems();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].file, file);
    std::error_code ec;
    // The error_code overloads make a missing folder count as a pass rather than throw; an empty
    // folder is also allowed.
    EXPECT_FALSE(fs::exists(home.DataHome(), ec) && !fs::is_empty(home.DataHome(), ec)) << "a data folder was made";
    EXPECT_FALSE(fs::exists(home.ConfigHome(), ec) && !fs::is_empty(home.ConfigHome(), ec)) << "values were stored";
  }
}

TEST_F(StartupTest, TheToolkitGetsTheFontNameAtStartAndOnALanguageChange) {
  shell::SetFontName(L"Start Face");
  app::HandNamesToToolkit();
  EXPECT_EQ(DUI::Manager::GetFontName(), L"Start Face");

  ASSERT_TRUE(shell::CreateRegistryKey());
  int refreshes = 0;
  // The handler gets the new face; the checks inside prove the toolkit font and the current
  // language were switched before it was called.
  app::InstallLanguageChangedHandler([&](const std::wstring& face) {
    ++refreshes;
    // The window refetches its texts with the toolkit already switched.
    EXPECT_EQ(face, L"Open Sans Semibold");
    EXPECT_EQ(DUI::Manager::GetFontName(), L"Open Sans Semibold");
    EXPECT_EQ(shell::CurrentLanguage(), 1041);
  });
  shell::SetLanguage(1041);
  // One language change calls the handler exactly once.
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(shell::FontName(), L"Open Sans Semibold");

  // Without a window to refresh, the toolkit font still follows.
  DUI::Manager::SetFontName(L"Other");
  // Installing with no argument replaces the counting handler, which is why refreshes stays at 1
  // below.
  app::InstallLanguageChangedHandler();
  shell::SetLanguage(1033);
  // Switching to 1033 overwrites "Other" with 1033's face, which is the same face 1041 gave.
  EXPECT_EQ(DUI::Manager::GetFontName(), L"Open Sans Semibold");
  EXPECT_EQ(refreshes, 1);
}

TEST_F(StartupTest, TheStoreIsHandedTheUsersDatabaseFolder) {
  shell::SetApplicationName(L"Abc");
  SettingsStore store;
  app::PrepareDatabaseFolder(store);
  // The folder is built as the data home, then "<name> Files", then db, e.g. Abc gives "Abc
  // Files/db"; the database file is the device attribute plus "_data.db".
  const fs::path folder = home_.DataHome() / "Abc Files" / "db";
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(store.DatabaseFolder(), folder);
  ASSERT_TRUE(store.OpenForDeviceType(3, [](int) { return std::wstring(L"veyra_swift8k"); }));
  EXPECT_EQ(fs::path(store.Path()), folder / "veyra_swift8k_data.db");
  store.CloseDatabase();

  // A name that cannot name a folder leaves the store without one.
  shell::SetApplicationName(L"a/b");
  SettingsStore homeless;
  app::PrepareDatabaseFolder(homeless);
  EXPECT_TRUE(homeless.DatabaseFolder().empty());
  EXPECT_FALSE(homeless.OpenForDeviceType(3, [](int) { return std::wstring(L"veyra_swift8k"); }));
}

TEST_F(StartupTest, TheSummaryShowsWhatStartUpFound) {
  app::AdoptCatalogStart(ReadLanguagesAndName(testenv::BinDir()));
  const std::string out = Capture(testenv::BinDir());
  // The summary must begin with the Application line; Orvane comes from the catalog's caption.
  EXPECT_EQ(out.rfind("Application: Orvane\n", 0), 0u) << out;
  EXPECT_NE(out.find("Data folder: " + (home_.DataHome() / "Orvane Files").string() + "\n"), std::string::npos) << out;
  // Languages are listed in ascending order, with English current after the test's reset.
  EXPECT_NE(out.find("Languages: 1028 1033 1041 1042 1058 2052 (current 1033)\n"), std::string::npos) << out;

  NullCatalogSink sink;
  // The catalog is read again on its own to build the lines the summary must contain.
  const Catalog catalog = ReadDeviceList(testenv::BinDir(), testenv::BinDir(), sink, nullptr);
  ASSERT_FALSE(catalog.models.empty());
  EXPECT_NE(out.find("Software version: " + platform::ToUtf8(catalog.version) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Models: " + std::to_string(catalog.models.size()) + "\n"), std::string::npos) << out;
  for (const CatalogEntry& model : catalog.models) {
    const std::string line = "  " + platform::ToUtf8(model.name) + " (device type " +
                             std::to_string(model.device_type) + ", " + platform::ToUtf8(model.device_attr) + ")\n";
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  }
  size_t modeLines = 0;
  // Counts each " dev_id " occurrence; searching from at + 1 moves past the match just counted,
  // and the count must equal the number of modes.
  for (size_t at = out.find(" dev_id "); at != std::string::npos; at = out.find(" dev_id ", at + 1)) ++modeLines;
  EXPECT_EQ(modeLines, catalog.modes.size()) << out;
}
