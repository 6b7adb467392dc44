/*
 * Reads config.xml from the program folder in two passes: ReadLanguagesAndName collects the
 * language ids and the software caption, and ReadDeviceList collects every mouse, its connection
 * modes and the software section, passing each item to a CatalogSink as it goes. Both go first
 * through OpenConfig, which names why the file cannot be used or else leaves the document on
 * "config" for the caller to enter.
 */
#include "catalog/Catalog.h"

#include "markup/MarkupDocument.h"
#include "platform/Text.h"
#include "shell/DataFileProblems.h"

namespace {

// Loads the catalog and stands on its "config" element; otherwise the
// problem, reported once.
bool OpenConfig(MarkupDocument& doc, const std::filesystem::path& file, std::string& problem, bool report = true) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(file, ec);
  // If file_size fails, ec is set and size stays 0, so the file is not called empty and loading is
  // tried instead.
  const auto size = exists ? std::filesystem::file_size(file, ec) : 0;
  if (!exists) {
    problem = "missing";
  } else if (!ec && size == 0) {
    problem = "empty";
  } else if (!doc.LoadFile(file)) {
    problem = "unreadable";
  } else if (!doc.IsWellFormed()) {
    problem = "not well-formed XML (cut short or damaged)";
  } else if (!doc.FindElement(L"config")) {
    problem = "no \"config\" element";
  } else {
    return true;
  }
  // The early read passes report=false and hands the problem to its caller, so each problem is
  // reported once.
  if (report) shell::ReportDataFileProblem(file, problem);
  return false;
}

// Formats "%s: v%s".
std::wstring VersionTitle(const std::wstring& caption, const std::wstring& version) {
  // For example, caption "Version" and version "1.2" give "Version: v1.2".
  return caption + L": v" + version;
}

}  // namespace

const CatalogEntry* Catalog::FindModel(int deviceType) const {
  // Linear scan in file order, so when two mice share a device type the first one wins.
  for (const auto& m : models)
    if (m.device_type == deviceType) return &m;
  return nullptr;
}

CatalogStart ReadLanguagesAndName(const std::filesystem::path& programFolder) {
  CatalogStart start;
  MarkupDocument doc;
  start.file = programFolder / "config.xml";
  if (!OpenConfig(doc, start.file, start.problem, false)) return start;
  doc.EnterElement();
  if (doc.FindElement(L"language.info")) {
    doc.EnterElement();
    while (doc.FindElement(L"lan")) start.languages.insert(platform::WToI(doc.GetAttribute(L"value")));
    doc.LeaveElement();
  }
  if (doc.FindElement(L"software")) start.caption = doc.GetAttribute(L"caption");
  return start;
}

Catalog ReadDeviceList(const std::filesystem::path& programFolder, const std::filesystem::path& skinFolder,
                       CatalogSink& sink, const std::function<std::wstring(int)>& textLookup) {
  Catalog catalog;
  // Both tables are cleared before the file is opened, so a failed read leaves the sink empty
  // rather than holding an earlier list.
  sink.ClearList();
  sink.ClearModeTable();

  MarkupDocument doc;
  if (!OpenConfig(doc, programFolder / "config.xml", catalog.problem)) return catalog;
  doc.EnterElement();

  if (doc.FindElement(L"device")) {
    doc.EnterElement();
    while (doc.FindElement(L"mouse")) {
      CatalogEntry entry;
      entry.name = doc.GetAttribute(L"name");
      entry.device_type = platform::WToI(doc.GetAttribute(L"device_type"));
      entry.device_attr = doc.GetAttribute(L"device_attr");
      entry.image_path = skinFolder / "device" / platform::ToUtf8(doc.GetAttribute(L"image"));
      catalog.models.push_back(entry);
      sink.AddDevice(entry.name, entry.device_type, entry.image_path);

      doc.EnterElement();
      while (doc.FindElement(L"mode")) {
        // Each mode starts as a copy of its mouse, so it carries the model's name, type, attribute
        // and image before its own fields are laid over them.
        CatalogEntry mode = entry;
        mode.mode = platform::WToI(doc.GetAttribute(L"value"));
        // vid and pid are read as hexadecimal: "1A2B" gives 6699.
        mode.vid = static_cast<int>(platform::WcsToL(doc.GetAttribute(L"vid"), 16));
        mode.pid = static_cast<int>(platform::WcsToL(doc.GetAttribute(L"pid"), 16));
        mode.dev_id = doc.GetAttribute(L"dev_id");
        catalog.modes.push_back(mode);
        sink.AddModeEntry(mode.vid, mode.pid, std::wstring(), mode.device_type, mode.mode, mode.dev_id);
      }
      doc.LeaveElement();
    }
    doc.LeaveElement();
  }

  if (doc.FindElement(L"software")) {
    catalog.version = doc.GetAttribute(L"version");
    // With no textLookup the caption is empty and the title begins with ": v".
    sink.SetVersionTitle(VersionTitle(textLookup ? textLookup(17) : std::wstring(), catalog.version));
    doc.EnterElement();
    if (doc.FindElement(L"website")) catalog.website = doc.GetAttribute(L"url");
    if (doc.FindElement(L"feedback")) catalog.feedback = doc.GetAttribute(L"url");
    if (doc.FindElement(L"qa")) catalog.qa = doc.GetAttribute(L"url");
  }
  // A file that loads but lists no mouse is still a problem; OpenConfig succeeded to get here, so
  // this is the only problem set.
  if (catalog.models.empty()) {
    catalog.problem = "lists no mouse";
    shell::ReportDataFileProblem(programFolder / "config.xml", catalog.problem);
  }
  return catalog;
}
