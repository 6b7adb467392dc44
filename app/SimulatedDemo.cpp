/*
 * Creates a simulated mouse bus with one mouse per catalog mode, keeps the mice's settings in a
 * state file across runs, and applies a fault chosen on the command line. `TakeFaultOption`
 * removes `--fault KIND` from the arguments and stores the kind in a function-local static.
 * `ForProgram` later builds the demo and applies that stored kind, so the option must be taken
 * before the demo is created. Each state change on the bus triggers a save, and the destructor
 * detaches that listener before its final save.
 */
#include "app/SimulatedDemo.h"

#include <string_view>

#include "catalog/Catalog.h"
#include "shell/Environment.h"
#include "shell/Log.h"

namespace app {

// Fields are copied in catalog order, one `ModeEntry` per catalog mode.
std::vector<ModeEntry> CatalogModes() {
  NullCatalogSink sink;
  const Catalog catalog = ReadDeviceList(shell::ProgramFolder(), shell::ProgramFolder(), sink, nullptr);
  std::vector<ModeEntry> modes;
  for (const CatalogEntry& mode : catalog.modes) {
    ModeEntry entry;
    entry.vendor_id = mode.vid;
    entry.product_id = mode.pid;
    entry.device_type = mode.device_type;
    entry.mode = mode.mode;
    entry.dev_id = mode.dev_id;
    modes.push_back(entry);
  }
  return modes;
}

SimulatedDemo::SimulatedDemo(std::shared_ptr<Clock> clock, const std::vector<ModeEntry>& modes,
                             std::filesystem::path stateFile)
    : bus_(std::make_shared<SimulatedHid>(std::move(clock))) {
  // The mice are plugged in before loading so the saved state has models to match.
  models_ = PlugCatalogMice(*bus_, modes);
  // With an empty path there is no file, and `Save` returns at once.
  if (stateFile.empty()) return;
  file_ = std::make_unique<SimulatedMiceFile>(std::move(stateFile));
  std::string error;
  // A load failure is logged, and the mice keep their factory settings.
  if (!file_->Load(*bus_, models_, &error)) {
    shell::Log("simulated mice: %s; the mice start with their factory settings", error.c_str());
  }
  // The listener captures `this`, which is why the destructor clears it.
  bus_->SetStateListener([this] { Save(); });
}

// Detaching first stops bus callbacks from reaching this object during teardown. The last save
// still writes any changes since the previous one.
SimulatedDemo::~SimulatedDemo() {
  bus_->SetStateListener(nullptr);
  Save();
}

namespace {

// Set by `SetProgramFault` during option parsing and read by `ForProgram`.
std::string& ProgramFault() {
  static std::string fault;
  return fault;
}

bool IsFaultKind(const std::string& kind) {
  return kind == "no-reply" || kind == "bad-status" || kind == "garbage" || kind == "unplug" || kind == "slow";
}

}  // namespace

std::unique_ptr<SimulatedDemo> SimulatedDemo::ForProgram(std::shared_ptr<Clock> clock) {
  auto demo = std::make_unique<SimulatedDemo>(std::move(clock), CatalogModes(), DefaultStateFile());
  if (!ProgramFault().empty()) demo->ApplyFault(ProgramFault());
  return demo;
}

bool SimulatedDemo::SetProgramFault(const std::string& kind) {
  // An empty kind is accepted and clears the fault.
  if (!kind.empty() && !IsFaultKind(kind)) return false;
  ProgramFault() = kind;
  return true;
}

void SimulatedDemo::ApplyFault(const std::string& kind) {
  // Enough faults for any run of the demo: every request meets one.
  constexpr int kLasting = 100000;
  // Near the 30 ms the program waits for a reply, yet within it.
  constexpr int kSlowReplyMs = 25;
  shell::Log("simulated mice: fault \"%s\"", kind.c_str());
  // "slow" delays every reply instead of injecting faults.
  if (kind == "slow") {
    bus_->SetLatency(kSlowReplyMs);
    return;
  }
  SimulatedHid::Fault fault = SimulatedHid::Fault::NoReply;
  int count = kLasting;
  if (kind == "bad-status") fault = SimulatedHid::Fault::BadStatus;
  else if (kind == "garbage") fault = SimulatedHid::Fault::Garbage;
  else if (kind == "unplug") fault = SimulatedHid::Fault::UnplugMidExchange, count = 1;
  else if (kind != "no-reply") return;
  for (const SimulatedModel& model : models_) {
    // A negative plug means the model lacks that connection.
    for (int plug : {model.cable_plug, model.receiver_plug}) {
      if (plug >= 0) bus_->InjectFault(plug, fault, count);
    }
  }
}

// With no data folder, the path is empty and no state file is kept.
std::filesystem::path SimulatedDemo::DefaultStateFile() {
  const std::filesystem::path folder = shell::DataFolder();
  return folder.empty() ? std::filesystem::path() : folder / SimulatedMiceFile::kFileName;
}

void SimulatedDemo::Save() {
  if (!file_) return;
  std::string error;
  if (!file_->SaveIfChanged(*bus_, models_, &error)) {
    shell::Log("simulated mice: cannot write %s: %s", file_->Path().c_str(), error.c_str());
  }
}

bool HasFaultOption(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] != nullptr && std::string_view(argv[i]) == "--fault") return true;
  return false;
}

bool TakeFaultOption(int& argc, char** argv, std::string* error) {
  int at = -1;
  bool simulate = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i] != nullptr ? argv[i] : "";
    // Only the first `--fault` is taken. `--simulate` may appear anywhere.
    if (word == "--fault" && at < 0) at = i;
    simulate = simulate || word == "--simulate";
  }
  if (at < 0) return true;
  // A missing kind is reported before a missing `--simulate`.
  if (at + 1 >= argc) {
    *error = std::string("--fault needs a kind: ") + SimulatedDemo::FaultKinds();
    return false;
  }
  const std::string kind = argv[at + 1];
  if (!simulate) {
    *error = "--fault works only with --simulate";
    return false;
  }
  if (!SimulatedDemo::SetProgramFault(kind)) {
    *error = "unknown fault \"" + kind + "\"; the faults are " + SimulatedDemo::FaultKinds();
    return false;
  }
  // The option and its kind are removed by shifting later words down by two. For example, {prog,
  // --fault, slow, --simulate} with argc 4 becomes {prog, --simulate, null} with argc 2.
  for (int i = at; i + 2 < argc; ++i) argv[i] = argv[i + 2];
  argc -= 2;
  // The list stays ended by a null, as main's is.
  argv[argc] = nullptr;
  return true;
}

}  // namespace app
