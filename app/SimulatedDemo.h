#pragma once
// SimulatedDemo: the simulated mice of `--simulate`, one per catalog model,
// with their firmware state kept in the data folder across runs (see
// SimulatedMiceFile). Every command that runs with --simulate starts from
// the same mice: the window, --list and the settings commands.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/Clock.h"
#include "device/ModeEntry.h"
#include "device/simulator/SimulatedCatalog.h"
#include "device/simulator/SimulatedHid.h"
#include "device/simulator/SimulatedMiceFile.h"

namespace app {

class SimulatedDemo {
 public:
  // Plugs the mice of the catalog's modes and loads their saved state from
  // stateFile (empty: no file, the mice start fresh and nothing is saved).
  // A damaged file is logged and leaves the mice fresh; the next change
  // writes a sound one over it.
  SimulatedDemo(std::shared_ptr<Clock> clock, const std::vector<ModeEntry>& modes, std::filesystem::path stateFile);
  ~SimulatedDemo();

  // The catalog of the program folder, and the file in the data folder;
  // the mice meet the fault set with SetProgramFault.
  static std::unique_ptr<SimulatedDemo> ForProgram(std::shared_ptr<Clock> clock);

  // The fault of `--fault KIND`, for every mouse ForProgram plugs:
  //   no-reply    requests are taken and never answered
  //   bad-status  every reply carries a non-zero status
  //   garbage     a short report of noise comes back instead of each reply
  //   unplug      the mouse goes away in the middle of its first exchange
  //   slow        every reply comes 25 ms late (the program waits 30 ms)
  // False for another kind.
  static bool SetProgramFault(const std::string& kind);
  static const char* FaultKinds() { return "no-reply, bad-status, garbage, unplug or slow"; }
  // Applies a fault kind to the mice of this demo.
  void ApplyFault(const std::string& kind);
  static std::filesystem::path DefaultStateFile();

  const std::shared_ptr<SimulatedHid>& Bus() const { return bus_; }
  const std::vector<SimulatedModel>& Models() const { return models_; }
  // Writes the state now when it changed (the bus also does it after each
  // request).
  void Save();

 private:
  std::shared_ptr<SimulatedHid> bus_;
  std::vector<SimulatedModel> models_;
  std::unique_ptr<SimulatedMiceFile> file_;
};

// Takes "--fault KIND" out of the arguments (argc shrinks) and sets the
// demo's fault. False with *error for an unknown kind, a missing kind or a
// fault without --simulate; true when there was none.
bool TakeFaultOption(int& argc, char** argv, std::string* error);
// Whether the arguments carry --fault.
bool HasFaultOption(int argc, const char* const* argv);

// The catalog's connection modes (program folder).
std::vector<ModeEntry> CatalogModes();

}  // namespace app
