#pragma once
// DeviceWorker: the worker thread of the main window. The window thread
// appends job codes; each step of the thread takes the first code and runs
// its job, or, with nothing queued and a device present, polls the mouse for
// the reports it sends on its own (link state with battery, DPI changes).
//
// Job codes:
//   1  catalog reload and enumeration, then connect (pause 0)
//   2  connect (pause 1 ms)                3  reconnect after 500 ms
//   4  reload the picked device            5  write the whole profile
//   6  pending macro and button functions  8  lighting
//   9  DPI stages   10 DPI colours   11 report rate   12 lift-off and sensor
//   13 power options   18 DPI defaults   20 factory restore
//   27 close the update tip between two 100 ms pauses
// Any other code (23 and 24 among them) is taken and dropped.
//
// Between steps the thread sleeps on its wake event and on the interfaces
// the poll reads, so an idle worker costs nothing and a report from the
// mouse is handled as soon as it arrives.
//
// The jobs that write to the mouse (5, 6, 8 to 13, 18, 20) set the model's
// "unsent writes" mark in the settings database as they are queued; the mark
// is cleared once no write is waiting and every write since was accepted.
// A crash or a quit in between leaves the mark, and the next connection
// writes the profile to the mouse instead of reading over it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>
#include <mutex>

#include "device/CThreadBasic.h"
#include "device/DeviceSequences.h"
#include "device/JobQueue.h"

class DeviceWorker : public CThreadBasic {
 public:
  static constexpr int kJobStart = 1;
  static constexpr int kJobConnect = 2;
  static constexpr int kJobReconnect = 3;
  static constexpr int kJobReload = 4;
  static constexpr int kJobWriteProfile = 5;
  static constexpr int kJobButtonFunctions = 6;
  static constexpr int kJobLighting = 8;
  static constexpr int kJobDpiStages = 9;
  static constexpr int kJobDpiColours = 10;
  static constexpr int kJobReportRate = 11;
  static constexpr int kJobLiftOff = 12;
  static constexpr int kJobPowerOptions = 13;
  static constexpr int kJobDpiDefaults = 18;
  static constexpr int kJobFactoryRestore = 20;
  static constexpr int kJobCloseUpdateTip = 27;
  static constexpr int kUpdateTipPauseMs = 100;
  static constexpr int kNoMouseTextId = 50;

  // The session loads models through model from now on (SetModelLoader);
  // text gives the profile word new profiles are named after.
  DeviceWorker(DeviceManager& manager, DeviceSession& session, SettingsStore& store, DeviceObserver& observer,
               ModelDefaults& model, Clock& clock, DeviceSequences::TextLookup text);
  ~DeviceWorker() override;

  // Appends a job code and wakes the thread; never waits on the mouse. Any
  // thread.
  void AppendJob(int code);
  static bool IsWriteJob(int code);
  // Whether a job that writes to the mouse is queued or running.
  bool WritesPending() const;
  // Whether any job is queued or running (a connection may write the
  // profile back).
  bool Busy() const { return jobRunning_.load() || !jobs_.Empty(); }
  // Calls done once no write is queued or running: with true when every
  // write since this call was accepted by the mouse. Called at once (true)
  // when nothing is pending, else on the worker thread after the last write
  // job, or with false when the worker goes away first. done must not call
  // back into the worker.
  void WhenWritesDone(std::function<void(bool accepted)> done);
  // Calls done once no job at all is queued or running (a connection may be
  // reading the mouse into the store): with true, or with false when the
  // worker goes away first. Same threads as WhenWritesDone.
  void WhenIdle(std::function<void(bool alive)> done);
  JobQueue& Jobs() { return jobs_; }
  DeviceSequences& Sequences() { return sequences_; }

  // One step of the thread: a job, or the notification poll.
  void Step() override;
  void RunJob(int code);
  // One read of the mouse's own reports and their handling.
  void PollNotifications();

 protected:
  // Sleeps until there is work: a job appended, or (with a device present)
  // a report from the mouse. Nothing wakes the thread while neither comes.
  void Idle() override;

 private:
  void OnDpiChange(uint8_t value);
  void OnLinkChange(const DeviceManager::InfoReply& report, int polledType);
  // After a job: clears the stored mark when nothing is left to send.
  void ClearUnsentMarkIfDone(uint64_t failuresBefore);
  void NotifyWritesDone();

  DeviceManager& manager_;
  DeviceSession& session_;
  SettingsStore& store_;
  DeviceObserver& observer_;
  ModelDefaults& model_;
  Clock& clock_;
  JobQueue jobs_;
  DeviceSequences sequences_;
  // Orders setting the mark with queueing, and clearing it with the check
  // that nothing is queued, so a job queued meanwhile is never left unmarked.
  mutable std::mutex markLock_;
  std::atomic<bool> writeRunning_{false};
  std::atomic<bool> jobRunning_{false};
  struct WritesWaiter {
    uint64_t failuresBefore;
    std::function<void(bool)> done;
    bool anyJob = false;  // waits for every job, not only the writes
  };
  std::vector<WritesWaiter> waiters_;  // guarded by markLock_
};
