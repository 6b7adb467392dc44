/*
 * Connects the main window to profile exchange files. It describes what the current mouse model
 * allows, imports a file into the current profile through ExchangeImporter and exports the current
 * profile through ExchangeWriter. The command line calls the import and export directly. The
 * window reaches them through FileDialogRun, whose callback runs them with the chosen path and
 * reports a refusal through the window.
 */
#include "ui/ProfileExchange.h"

// Index
//   1. The model's profile rules
//   2. Import and export of a named file
//   3. The file dialogs

#include "device/ButtonFunctionCheck.h"
#include "device/DeviceSequences.h"
#include "device/DeviceWorker.h"
#include "platform/Text.h"
#include "platform/filechooser/FileChooser.h"
#include "ui/FileDialogRun.h"
#include "shell/Localisation.h"
#include "shell/Log.h"
#include "store/ExchangeImporter.h"
#include "store/ExchangeWriter.h"
#include "ui/DeviceMainDlg.h"

namespace ui {

namespace {

enum : int {
  kTextImport = 26, kTextExport = 27,
};

}  // namespace

// --- 1. The model's profile rules ----------------------------------------------------------

ExchangeModel ProfileExchange::CurrentModel(DeviceMainDlg& dlg) {
  ExchangeModel model;
  // The model's buttons are the key codes of the window's default keys, in their order.
  for (const KeyRecord& key : dlg.GetDefaultKeys()) model.buttons.push_back(key.key_code);
  model.has_lighting = dlg.GetLighting();
  // Four rate codes that every model offers; ReportRateChoices adds more in a fixed order, so 6
  // choices give these four plus 16 and 32.
  model.report_rates = {8, 4, 2, 1};
  const int choices = dlg.Worker().Sequences().ReportRateChoices();
  if (choices >= 5) model.report_rates.push_back(16);
  if (choices >= 6) model.report_rates.push_back(32);
  if (choices >= 7) model.report_rates.push_back(64);
  model.is_button_function = mouseproto::IsButtonFunction;
  return model;
}

// --- 2. Import and export of a named file ---------------------------------------------------

bool ProfileExchange::ImportProfile(const std::filesystem::path& path, std::string* error, bool send) {
  // The profile number is read before importing, and the same number is shown with the imported
  // name afterwards.
  const int profile = dlg_.GetCurrentProfile();
  ExchangeImporter importer(dlg_.Store());
  const ProfileImportResult result = importer.ImportProfile(path, profile, CurrentModel(dlg_));
  if (!result.ok) {
    shell::Log("profile import of %s refused: %s", path.c_str(), result.error.c_str());
    // On a refusal the window shows nothing new; the cause is logged and handed back to the
    // caller.
    if (error != nullptr) *error = result.error;
    return false;
  }
  dlg_.ShowProfile(profile, result.name);
  // The write is queued only when the importer says the profile needs writing, and only with send;
  // the command line passes false and queues it itself.
  if (send && result.write_profile_to_device) dlg_.AppendJob(DeviceWorker::kJobWriteProfile);
  return true;
}

bool ProfileExchange::ExportProfile(const std::filesystem::path& path, std::string* error) {
  ExchangeWriter writer(dlg_.Store());
  std::string why;
  // The name written into the file is the label the window shows for the profile.
  if (writer.ExportProfile(dlg_.GetCurrentProfile(), dlg_.ProfileLabel(), dlg_.GetLighting(), path, &why)) return true;
  shell::Log("profile export to %s failed: %s", path.c_str(), why.c_str());
  if (error != nullptr) *error = why;
  return false;
}

// --- 3. The file dialogs -----------------------------------------------------------------

bool ProfileExchange::DialogOpen() const { return dlg_.FileDialogs().Open(); }

bool ProfileExchange::StartImport() {
  platform::FileDialogRequest request;
  request.title = shell::GetText(kTextImport);
  request.filter = {L"MouseKey (*.xml)", L"*.xml"};
  // The callback runs later, on the window thread, only when a file was chosen; it captures this,
  // so this object has to live until the dialog has answered.
  return dlg_.FileDialogs().Start(false, request, [this](const std::filesystem::path& path) {
    std::string why;
    // The last argument tells TellFileRefused that the refusal came from an import rather than an
    // export.
    if (!ImportProfile(path, &why)) dlg_.TellFileRefused(path, why, false);
  });
}

bool ProfileExchange::StartExport() {
  platform::FileDialogRequest request;
  request.title = shell::GetText(kTextExport);
  request.filter = {L"Profile (*.xml)", L"*.xml"};
  // The profile's shown name is offered as the file name.
  request.suggestedName = dlg_.ProfileLabel() + L".xml";
  return dlg_.FileDialogs().Start(true, request, [this](const std::filesystem::path& path) {
    std::string why;
    if (!ExportProfile(path, &why)) dlg_.TellFileRefused(path, why, true);
  });
}

}  // namespace ui
