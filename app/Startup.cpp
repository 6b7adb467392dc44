#include "app/Startup.h"

#include "shell/AppNames.h"
#include "shell/DataFileProblems.h"
#include "shell/Environment.h"
#include "shell/LanguageSet.h"
#include "shell/Localisation.h"
#include "store/SettingsStore.h"
#include "toolkit/core/MRender.h"
#include "toolkit/core/Manager.h"

namespace app {

void AdoptCatalogStart(const CatalogStart& start) {
  shell::LanguageSet::Clear();
  for (int id : start.languages) shell::LanguageSet::Add(id);
  if (start.caption) shell::SetApplicationName(*start.caption);
  // A damaged catalog names no application: no folder is made under the
  // built-in name (the user's real folders are named after the catalog's).
  shell::SetUserFoldersOff(!start.problem.empty());
  if (!start.problem.empty()) shell::ReportDataFileProblem(start.file, start.problem);
}

void HandNamesToToolkit() {
  DUI::Manager::SetDeviceName(shell::ApplicationName());
  DUI::Manager::SetFontName(shell::FontName());
  // An installed program keeps its skin under <prefix>/share/orvane/.
  DUI::Manager::SetProgramFolder(shell::ProgramFolder());
  // A missing skin image is logged once and told in the window, instead of
  // a window drawn without it.
  DUI::MRender::SetSkinProblemHandler([](const std::filesystem::path& file, const char* problem) {
    shell::ReportDataFileProblem(file, problem);
  });
}

void PrepareDatabaseFolder(SettingsStore& store) {
  // Empty with a damaged catalog: then no database is opened or made.
  const std::filesystem::path folder = shell::DatabaseFolder();
  if (!folder.empty()) shell::CreateFolderPath(folder);
  store.SetDatabaseFolder(folder);
}

void InstallLanguageChangedHandler(std::function<void(const std::wstring& face)> refreshTexts) {
  shell::SetLanguageChangedHandler([refresh = std::move(refreshTexts)](const std::wstring& face) {
    DUI::Manager::SetFontName(face);
    if (refresh) refresh(face);
  });
}

}  // namespace app
