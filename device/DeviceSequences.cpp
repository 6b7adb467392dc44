/*
 * Runs the device jobs that bring the mouse and the settings store into agreement. Connect,
 * reconnect and reload read the mouse's info reply, and the first time a device type is seen they
 * also read its setting groups into the current profile. The write sequences build one request per
 * group from the store and send it. Every write goes through Send, which marks the device type and
 * the store as holding unsent writes when a request is not sent or not accepted; the next
 * ReadDeviceSettings then sets writeBack_, so WriteBackIfUnsent writes the whole profile instead
 * of reading. Atomics hold the values read without the lock, and lock_ guards the sensor row, the
 * pending macro, the type sets, writeBack_ and sentSlots_.
 */
#include "device/DeviceSequences.h"

#include <algorithm>
#include <optional>

#include "device/DefaultLights.h"
#include "device/ProfileMapping.h"
#include "shell/Log.h"

// Index
//   1. Sequences
//   2. Group writes
//   3. State

using mouseproto::ReportFrame;

// Only references are kept, so every object passed in must outlive this one; only the text lookup
// is owned.
DeviceSequences::DeviceSequences(DeviceManager& manager, DeviceSession& session, SettingsStore& store,
                                 DeviceObserver& observer, ModelDefaults& model, Clock& clock, TextLookup text)
    : manager_(manager),
      session_(session),
      store_(store),
      observer_(observer),
      model_(model),
      clock_(clock),
      text_(std::move(text)) {}

// --- 1. Sequences ---------------------------------------------------------------------------

bool DeviceSequences::HasLighting() { return model_.Traits(CurrentType()).lighting; }

// Models whose traits have no lighting get neither light records nor a lighting page refresh.
void DeviceSequences::RefreshLightingIfAny() {
  if (!HasLighting()) return;
  // The records are made here, not by the page, so that the reads and
  // writes after this refresh find them however late the window runs it.
  EnsureLights();
  observer_.RefreshLighting();
}

void DeviceSequences::EnsureLights() {
  // Uses currentProfile_ as it is at the call, so the profile must be made current first.
  CreateDefaultLights(store_, currentProfile_.load(), model_.Effects());
}

// Every caller here passes true, so the macro page is refreshed along with the others.
void DeviceSequences::RefreshPages(bool macroPage) {
  observer_.RefreshKeyPage();
  if (macroPage) observer_.RefreshMacroPage();
  observer_.RefreshDPI();
  RefreshLightingIfAny();
}

void DeviceSequences::EnsureProfiles() {
  // A store that could not be opened before is tried again: the disk may
  // work again.
  store_.Check();
  // The type is taken once, so each profile made by the store below gets the defaults of the same
  // model.
  const int type = CurrentType();
  // Without a lookup the word is empty.
  const std::wstring word = text_ ? text_(kProfileNameTextId) : std::wstring();
  // A profile the store hands to the callback becomes current before the model defaults are
  // applied to it; the profile the store returns then replaces it.
  const int current = store_.EnsureProfiles(word, [&](int profile) {
    currentProfile_.store(profile);
    model_.ApplyModelDefaults(type, profile, false);
  });
  currentProfile_.store(current);
  std::wstring name;
  store_.GetProfileName(current, name);
  observer_.ShowProfile(current, name);
}

void DeviceSequences::ConnectSequence(int pauseMs) {
  clock_.Sleep(pauseMs);
  // Cleared before the rescan, so that only a fresh info reply can report a linked mouse.
  linkByte_.store(0);
  session_.Rescan();
  const int kind = manager_.ConnectionKind();
  // A kind of -1 means no connection, and the profile and pages are left as they are.
  if (kind == -1) return;
  EnsureProfiles();
  // The pages first show the stored profile; ReadAndShow refreshes them again once the mouse's
  // values are in.
  RefreshPages(true);
  // The online version check runs only after the mouse answered the read.
  if (ReadAndShow(kind)) observer_.CheckOnlineVersion();
}

bool DeviceSequences::ReadAndShow(int kind) {
  if (!ReadDeviceSettings()) {
    shell::Log("获取鼠标数据异常, 当前模式: %d", kind);
    return false;
  }
  RefreshPages(true);
  // Runs after the refresh, so a pending write-back sends what the pages now show.
  WriteBackIfUnsent();
  // Stays 0 when ReleaseOf fills nothing, and 0 is then the version shown.
  int release = 0;
  manager_.ReleaseOf(kind, release);
  observer_.ShowFirmwareVersion(release);
  return true;
}

// Unlike ConnectSequence it neither ensures profiles nor refreshes the pages before reading.
void DeviceSequences::ReconnectSequence() {
  clock_.Sleep(kReconnectPauseMs);
  linkByte_.store(0);
  session_.Rescan();
  const int kind = manager_.ConnectionKind();
  if (kind == -1) return;
  ReadAndShow(kind);
}

// No pause and no rescan: the connection already in use is read again for the newly chosen device.
void DeviceSequences::ReloadSequence() {
  EnsureProfiles();
  RefreshPages(true);
  if (!ReadDeviceSettings()) {
    shell::Log("获取鼠标数据异常");
    return;
  }
  RefreshPages(true);
  WriteBackIfUnsent();
  int release = 0;
  // The kind is asked for again here and is not checked for -1, unlike in the other sequences.
  manager_.ReleaseOf(manager_.ConnectionKind(), release);
  observer_.ShowFirmwareVersion(release);
}

bool DeviceSequences::ReadDeviceSettings() {
  const int type = CurrentType();
  // Placeholders until the info reply tells: the level stays, the flags
  // say "unknown" as 100.
  observer_.SetBatteryInfo(batteryLevel_.load(), 100);
  observer_.SetDeviceBattery(type, chargeState_.load(), 100);
  linkByte_.store(0);

  DeviceManager::InfoReply info{};
  std::optional<mouseproto::DeviceInfo> decoded;
  // A failed ReadDeviceInfo leaves decoded empty, as does a reply that DecodeDeviceInfo refuses.
  if (manager_.ReadDeviceInfo(info, nullptr)) decoded = mouseproto::DecodeDeviceInfo(info);
  if (decoded) {
    const mouseproto::SensorRow row = decoded->Sensor();
    {
      std::lock_guard<std::mutex> hold(lock_);
      // Taken under the lock because Sensor() may be called from any thread.
      sensor_ = row;
    }
    observer_.SetSensorRow(row);
    reportRateChoices_.store(decoded->ReportRateChoices());
    observer_.SetReportRateChoices(reportRateChoices_.load());
    linkByte_.store(decoded->link);
    chargeState_.store(decoded->charge_state);
    batteryLevel_.store(decoded->battery_level);
    observer_.SetBatteryInfo(decoded->battery_level, decoded->charge_state);
    observer_.SetDeviceBattery(type, decoded->charge_state, decoded->battery_level);
  }
  // Link byte 0 is the no-mouse case: either no info was decoded or the reply itself said 0.
  if (linkByte_.load() == 0) {
    shell::Log("无线设备未连接");
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    // After a write that never reached the mouse the profile holds what the
    // user set: it is written to the mouse (writeBack_), not overwritten by
    // what the mouse still has.
    // The mark is kept in the store too, so it outlives a crash or a quit.
    const bool stored = store_.HasUnsentWrites();
    // erase returns 1 only when this type failed a write in this run; the store mark also covers a
    // failure from an earlier run. Either way the groups are not read, the type still counts as
    // read, and WriteBackIfUnsent sends the profile.
    if (unsentTypes_.erase(type) > 0 || stored) {
      readTypes_.insert(type);
      writeBack_ = true;
      return true;
    }
    // A type read once before in this run is not read again until ClearReadTypes.
    if (!readTypes_.insert(type).second) return true;
  }

  const int profile = currentProfile_.load();
  // A read that brings no accepted reply gives an empty span, which every
  // decoder refuses; so does a reply too short for its layout.
  std::array<uint8_t, mouseproto::kFrameLength> buffer{};
  // Its reply is never decoded; the same buffer is reused by each Read that follows.
  Read(mouseproto::kCmdReadDiscarded, buffer);
  // A group is stored only when its decoder accepts the reply, so a failed group keeps the
  // profile's earlier value.
  if (auto code = mouseproto::DecodeReportRateReply(Read(mouseproto::kCmdReadReportRate, buffer))) {
    ProfileMapping::StoreReportRate(store_, profile, *code);
  }
  // The stage layout depends on the sensor code of the row just stored, or of the default row when
  // no info was decoded.
  if (auto stages = mouseproto::DecodeDpiStagesReply(Read(mouseproto::kCmdReadDpiStages, buffer), Sensor().sensor_code)) {
    ProfileMapping::StoreDpiStages(store_, profile, *stages);
  }
  if (auto colours = mouseproto::DecodeDpiColoursReply(Read(mouseproto::kCmdReadDpiColours, buffer))) {
    ProfileMapping::StoreDpiColours(store_, profile, *colours);
  }
  if (auto light = mouseproto::DecodeLightingReply(Read(mouseproto::kCmdReadLighting, buffer))) {
    // The mode is taken as current even when the profile has no record for it; only the level
    // fields need a record.
    lightMode_.store(light->mode);
    store_.SetCurrentLightMode(profile, light->mode);
    LightRecord record;
    if (store_.GetLight(profile, light->mode, record)) {
      // A mouse set elsewhere may hold more than the five levels: shown and
      // kept as the nearest, which the next lighting write sends.
      record.brightness = ClampLightLevel(light->brightness);
      record.speed = ClampLightLevel(light->speed);
      store_.UpdateLight(light->mode, record);
    }
  }
  if (auto liftOff = mouseproto::DecodeLiftOffReply(Read(mouseproto::kCmdReadLiftOff, buffer))) {
    ProfileMapping::StoreLiftOff(store_, profile, *liftOff);
  }
  if (auto power = mouseproto::DecodePowerOptionsReply(Read(mouseproto::kCmdReadPowerOptions, buffer))) {
    ProfileMapping::StorePower(store_, profile, *power);
  }
  return true;
}

// The pages are refreshed first so that they match what is about to be sent.
void DeviceSequences::WriteProfile() {
  observer_.RefreshKeyPage();
  observer_.RefreshDPI();
  RefreshLightingIfAny();
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Every macro assigned to a button is sent below, so a pending single-macro write would be
    // redundant.
    pendingMacro_ = false;
    pendingKey_ = -1;
  }
  const int profile = currentProfile_.load();
  std::vector<KeyRecord> keys;
  store_.ListKeyRecords(profile, keys);
  std::vector<MacroRecord> macros;
  store_.ListMacros(macros);
  for (const KeyRecord& key : keys) {
    // Only buttons set to a macro that still exists in the store get its packets; a button
    // pointing at a deleted macro is skipped.
    if (key.macro_type != mouseproto::kFnMacro) continue;
    const bool exists = std::any_of(macros.begin(), macros.end(),
                                    [&](const MacroRecord& macro) { return macro.macro_id == key.macro_value; });
    if (exists) WriteMacro(key.key_code, key.macro_value);
  }
  // Each group is separated from the next by the same pause.
  clock_.Sleep(kGroupPauseMs);
  WriteButtonFunctions();
  clock_.Sleep(kGroupPauseMs);
  WriteDPIStages();
  clock_.Sleep(kGroupPauseMs);
  WriteDPIColours();
  clock_.Sleep(kGroupPauseMs);
  WriteReportRate();
  clock_.Sleep(kGroupPauseMs);
  WriteLiftOff();
  clock_.Sleep(kGroupPauseMs);
  WritePowerOptions();
  clock_.Sleep(kGroupPauseMs);
  if (HasLighting()) {
    // The profile's own stored mode replaces whatever mode the page last showed, before lighting
    // is sent.
    AdoptStoredLightMode();
    WriteLighting();
  }
}

void DeviceSequences::AdoptStoredLightMode() {
  std::vector<LightRecord> lights;
  store_.ListLights(currentProfile_.load(), lights);
  // When several records have status 1, the last one listed wins; with none, lightMode_ is left
  // unchanged.
  for (const LightRecord& light : lights) {
    if (light.status == 1) lightMode_.store(light.mode);
  }
}

void DeviceSequences::WriteButtonFunctionsJob() {
  int pendingKey = -1;
  bool pending;
  {
    // Taken and cleared together, so a SetPendingMacro arriving during this job is kept for the
    // next one.
    std::lock_guard<std::mutex> hold(lock_);
    pending = pendingMacro_;
    pendingKey = pendingKey_;
    pendingMacro_ = false;
    pendingKey_ = -1;
  }
  if (pending) {
    const int profile = currentProfile_.load();
    std::vector<KeyRecord> keys;
    store_.ListKeyRecords(profile, keys);
    for (const KeyRecord& key : keys) {
      // Only the pending button's record counts, and at most one macro is sent because of the
      // break.
      if (key.macro_type != mouseproto::kFnMacro || key.key_code != pendingKey) continue;
      std::vector<MacroRecord> macros;
      store_.ListMacros(macros);
      const bool exists = std::any_of(macros.begin(), macros.end(),
                                      [&](const MacroRecord& macro) { return macro.macro_id == key.macro_value; });
      if (exists) {
        WriteMacro(pendingKey, key.macro_value);
        break;
      }
    }
  }
  WriteButtonFunctions();
}

void DeviceSequences::RestoreDPIDefaults() {
  const int profile = currentProfile_.load();
  // The true flag is passed only here; the other ApplyModelDefaults calls pass false.
  model_.ApplyModelDefaults(CurrentType(), profile, true);
  // Stage 6 has a control slot but no place on the wire.
  constexpr int kControlStages = 7;
  for (int stage = 0; stage < kControlStages; ++stage) {
    observer_.SetStage(stage, store_.GetConfigInt(profile, ProfileMapping::StageValueKey(stage)),
                       store_.GetConfigInt(profile, ProfileMapping::StageColourKey(stage)));
  }
  const int count = store_.GetConfigInt(profile, L"dpi_count");
  observer_.SelectStageCount(count);
  int index = store_.GetConfigInt(profile, L"dpi_index");
  // Example: dpi_index 5 with dpi_count 4 selects stage 0; a count of 0 sends every index to 0.
  if (index < 0 || index >= count) index = 0;
  observer_.SelectStage(index);
  observer_.MoveSliderToDpi(store_.GetConfigInt(profile, ProfileMapping::StageValueKey(index)));
  // Stages are written before colours, with the short DPI pause before each.
  clock_.Sleep(kDpiDefaultsPauseMs);
  WriteDPIStages();
  clock_.Sleep(kDpiDefaultsPauseMs);
  WriteDPIColours();
}

void DeviceSequences::RestoreFactory() {
  // The command goes out before the store is touched; whether it was accepted does not stop the
  // reset.
  RestoreFactoryCommand();
  EnsureProfiles();
  // Profile ids 1 to 5 whether or not they exist: the program makes four.
  for (int profile = 1; profile <= 5; ++profile) store_.DeleteKeyRecords(profile);
  for (int profile = 1; profile <= 5; ++profile) store_.ResetDefaults(profile);
  // Writes the DPI stages and colours from the defaults just reset.
  RestoreDPIDefaults();
  WriteLiftOff();
  observer_.RefreshKeyPage();
  observer_.RefreshMacroPage();
  model_.ApplyModelDefaults(CurrentType(), currentProfile_.load(), false);
  observer_.RefreshDPI();
  // The model's defaults may differ from the mouse's factory values (report
  // rate, power options, lift-off): the mouse gets what the profile and the
  // pages now hold, so that all three agree.
  clock_.Sleep(kGroupPauseMs);
  WriteReportRate();
  clock_.Sleep(kGroupPauseMs);
  WriteLiftOff();
  clock_.Sleep(kGroupPauseMs);
  WritePowerOptions();
  clock_.Sleep(kFactoryPauseMs);
  if (HasLighting()) {
    // Light records of ids 0 to 5 are deleted, but EnsureLights recreates them only for the
    // current profile.
    for (int profile = 0; profile <= 5; ++profile) store_.DeleteLights(profile);
    EnsureLights();
    observer_.RefreshLighting();
    AdoptStoredLightMode();
    WriteLighting();
  }
}

// --- 2. Group writes ------------------------------------------------------------------------------

bool DeviceSequences::Send(const ReportFrame& frame) {
  // SendReport gets a writable buffer, into which, as Read shows, the reply is placed; the copy
  // leaves the caller's frame untouched.
  ReportFrame request = frame;
  const uint8_t command = request.Command();
  // Whether a reply is awaited depends only on the command byte.
  const bool waits = mouseproto::CommandWaitsForReply(command);
  bool sent = false;
  const bool accepted = manager_.SendReport(request.MutableBytes().data(), request.Length(), waits, &sent) > 0;
  if (waits && !accepted) shell::Log("Command 0x%02X: no reply accepted", command);
  if (!sent) shell::Log("Command 0x%02X: not sent", command);
  // A failure is either a request that never left, or a request that awaited a reply and had none
  // accepted.
  if (!sent || (waits && !accepted)) {
    // The mouse may not hold what the profile says (it went away during
    // the write): the next connection writes the profile to it.
    ++sendFailures_;
    store_.SetUnsentWrites(true);
    std::lock_guard<std::mutex> hold(lock_);
    // The type is recorded so that ReadDeviceSettings turns its next connection into a write-back.
    unsentTypes_.insert(CurrentType());
  }
  return accepted;
}

bool DeviceSequences::SendFromStore(const std::function<ReportFrame()>& build) {
  // The count belongs to this thread, so store failures on other threads cannot cancel this send.
  const uint64_t before = SettingsStore::FailuresOnThisThread();
  // A profile that is not in the store would read as zeros.
  std::wstring name;
  const bool profile = store_.GetProfileName(currentProfile_.load(), name);
  // Build still runs when the profile is missing, but its frame is then thrown away.
  const ReportFrame frame = build();
  if (!store_.IsOpened() || !profile || SettingsStore::FailuresOnThisThread() != before) {
    RefuseUnreadable("the request");
    return false;
  }
  return Send(frame);
}

void DeviceSequences::RefuseUnreadable(const char* what) {
  // Counted like a send failure, so that a job's waiters learn the write did not happen.
  ++sendFailures_;
  shell::Log("Not sent to the mouse: %s, as the settings could not be read (%s)", what, store_.Problem().c_str());
}

std::span<const uint8_t> DeviceSequences::Read(uint8_t command, std::array<uint8_t, mouseproto::kFrameLength>& buffer) {
  const ReportFrame request = mouseproto::BuildReadRequest(command);
  std::copy(request.Bytes().begin(), request.Bytes().end(), buffer.begin());
  // Waits for a reply; the returned count is the length of the reply now in the buffer.
  const int got = manager_.SendReport(buffer.data(), buffer.size(), true);
  if (got <= 0) shell::Log("Command 0x%02X: no reply accepted", command);
  // Only the bytes read are the reply; behind them lies the request.
  return std::span<const uint8_t>(buffer.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

// The lambda reads the current profile inside build, so store failures during that read are caught
// by SendFromStore.
bool DeviceSequences::WriteReportRate() {
  return SendFromStore([&] { return mouseproto::BuildReportRateRequest(ProfileMapping::ReportRate(store_, currentProfile_.load())); });
}

bool DeviceSequences::WriteDPIStages() {
  return SendFromStore([&] { return mouseproto::BuildDpiStagesRequest(ProfileMapping::DpiStages(store_, currentProfile_.load()), Sensor()); });
}

bool DeviceSequences::WriteDPIColours() {
  return SendFromStore([&] { return mouseproto::BuildDpiColoursRequest(ProfileMapping::DpiColours(store_, currentProfile_.load())); });
}

bool DeviceSequences::WriteLiftOff() {
  return SendFromStore([&] { return mouseproto::BuildLiftOffRequest(ProfileMapping::LiftOff(store_, currentProfile_.load())); });
}

bool DeviceSequences::WritePowerOptions() {
  return SendFromStore([&] { return mouseproto::BuildPowerOptionsRequest(ProfileMapping::Power(store_, currentProfile_.load())); });
}

bool DeviceSequences::WriteLighting() {
  const int profile = currentProfile_.load();
  const int mode = lightMode_.load();
  // The mode is saved as the profile's current mode even when no record exists and nothing is
  // sent.
  store_.SetCurrentLightMode(profile, mode);
  LightRecord record;
  const uint64_t before = SettingsStore::FailuresOnThisThread();
  if (!store_.GetLight(profile, mode, record)) {
    // A record that is simply missing returns false without counting as a failure; only a failed
    // store read counts.
    if (SettingsStore::FailuresOnThisThread() != before) RefuseUnreadable("the lighting");
    return false;
  }
  return Send(mouseproto::BuildLightingRequest(ProfileMapping::Light(record)));
}

bool DeviceSequences::MacroFits(int keyCode, int macroId) {
  std::vector<MacroEvent> events;
  store_.ListMacroEvents(macroId, events);
  const auto stream = mouseproto::BuildMacroStream(keyCode, ProfileMapping::MacroEvents(events));
  // An empty request list is how a too-long stream is reported, as WriteMacro also treats it.
  return !mouseproto::BuildMacroRequests(stream).empty();
}

bool DeviceSequences::WriteButtonFunctions() {
  // Keys that could not be listed would read as the default buttons.
  const uint64_t before = SettingsStore::FailuresOnThisThread();
  std::vector<KeyRecord> keys;
  store_.ListKeyRecords(currentProfile_.load(), keys);
  std::vector<MacroRecord> macros;
  store_.ListMacros(macros);
  const auto functions = ProfileMapping::KeyFunctions(keys);
  const auto play = ProfileMapping::MacroPlay(macros);
  mouseproto::KeySlotTable table = mouseproto::BuildKeySlotTable(functions, play);

  const int type = CurrentType();
  mouseproto::KeySlotTable previous;
  {
    std::lock_guard<std::mutex> hold(lock_);
    const auto known = sentSlots_.find(type);
    // With no table yet accepted for this type, previous stays default-constructed.
    if (known != sentSlots_.end()) previous = known->second;
  }
  for (const KeyRecord& key : keys) {
    if (key.macro_type != mouseproto::kFnMacro || !mouseproto::KeySlotTable::HasSlot(key.key_code)) continue;
    const bool exists = std::any_of(macros.begin(), macros.end(),
                                    [&](const MacroRecord& macro) { return macro.macro_id == key.macro_value; });
    // A button whose macro was deleted keeps the entry BuildKeySlotTable gave it; only a macro
    // that exists but is too long falls back to the previous slot.
    if (exists && !MacroFits(key.key_code, key.macro_value)) {
      table.SetSlot(key.key_code, previous.Slot(key.key_code));
    }
  }
  if (!store_.IsOpened() || SettingsStore::FailuresOnThisThread() != before) {
    RefuseUnreadable("the button functions");
    return false;
  }
  const bool accepted = Send(mouseproto::BuildButtonFunctionsRequest(table));
  if (accepted) {
    std::lock_guard<std::mutex> hold(lock_);
    // Updated only when the mouse accepted the table, so the fallback above always points at
    // something it holds.
    sentSlots_[type] = table;
  }
  return accepted;
}

bool DeviceSequences::WriteMacro(int keyCode, int macroId) {
  const uint64_t before = SettingsStore::FailuresOnThisThread();
  std::vector<MacroEvent> events;
  store_.ListMacroEvents(macroId, events);
  if (SettingsStore::FailuresOnThisThread() != before) {
    RefuseUnreadable("a macro");
    return false;
  }
  const auto stream = mouseproto::BuildMacroStream(keyCode, ProfileMapping::MacroEvents(events));
  const auto requests = mouseproto::BuildMacroRequests(stream);
  if (requests.empty()) {
    shell::Log("Macro %d for key %d: too long to send", macroId, keyCode);
    observer_.MacroTooLong(keyCode, macroId);
    return false;
  }
  bool all = true;
  // Send comes first in the expression, so every packet is sent even after an earlier one failed;
  // one failure makes the result false.
  for (const ReportFrame& request : requests) all = Send(request) && all;
  return all;
}

bool DeviceSequences::RestoreFactoryCommand() {
  const bool accepted = Send(mouseproto::BuildFactoryRestoreRequest());
  // The restore gives the mouse its default buttons back.
  std::lock_guard<std::mutex> hold(lock_);
  sentSlots_.erase(CurrentType());
  return accepted;
}

// --- 3. State -----------------------------------------------------------------------------------------

void DeviceSequences::SetPendingMacro(int keyCode) {
  // Only the last assigned button is kept until WriteButtonFunctionsJob or WriteProfile takes it.
  std::lock_guard<std::mutex> hold(lock_);
  pendingMacro_ = true;
  pendingKey_ = keyCode;
}

bool DeviceSequences::PendingMacro(int& keyCode) const {
  std::lock_guard<std::mutex> hold(lock_);
  keyCode = pendingKey_;
  return pendingMacro_;
}

mouseproto::SensorRow DeviceSequences::Sensor() const {
  std::lock_guard<std::mutex> hold(lock_);
  return sensor_;
}

void DeviceSequences::WriteBackIfUnsent() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Cleared before writing, so a second call does not repeat the write-back; the lock is
    // released first because WriteProfile takes lock_ itself.
    if (!writeBack_) return;
    writeBack_ = false;
  }
  shell::Log("Writing the profile the mouse missed while it was away");
  WriteProfile();
}

bool DeviceSequences::WriteBackPending() const {
  std::lock_guard<std::mutex> hold(lock_);
  return writeBack_;
}

bool DeviceSequences::HasUnsentWrites(int deviceType) const {
  std::lock_guard<std::mutex> hold(lock_);
  // An entry is removed only when ReadDeviceSettings meets this type on its next connection.
  return unsentTypes_.count(deviceType) > 0;
}

void DeviceSequences::ClearReadTypes() {
  std::lock_guard<std::mutex> hold(lock_);
  readTypes_.clear();
}

bool DeviceSequences::WasRead(int deviceType) const {
  std::lock_guard<std::mutex> hold(lock_);
  return readTypes_.count(deviceType) != 0;
}
