/*
 * Runs the device jobs on a worker thread. AppendJob queues a job code with its request time and
 * wakes the thread; Step takes the first job, runs it through DeviceSequences, then clears the
 * store's unsent mark if it can and answers the waiters. With nothing queued, Step polls the mouse
 * for DPI and link notifications, and Idle sleeps until a signal or device input. Write jobs set
 * the store's unsent mark when they are queued, and markLock_ keeps that mark, the queue check and
 * the waiter list consistent.
 */
#include "device/DeviceWorker.h"

#include <algorithm>

#include "device/Commands.h"
#include "device/ReportFrame.h"
#include "shell/Log.h"

DeviceWorker::DeviceWorker(DeviceManager& manager, DeviceSession& session, SettingsStore& store,
                           DeviceObserver& observer, ModelDefaults& model, Clock& clock,
                           DeviceSequences::TextLookup text)
    : CThreadBasic(clock),
      manager_(manager),
      session_(session),
      store_(store),
      observer_(observer),
      model_(model),
      clock_(clock),
      sequences_(manager, session, store, observer, model, clock, std::move(text)) {
  session_.SetModelLoader(&model_);
}

DeviceWorker::~DeviceWorker() {
  // The thread is stopped first, so no Step can still answer these waiters.
  Join();
  std::vector<WritesWaiter> left;
  {
    std::lock_guard hold(markLock_);
    left.swap(waiters_);
  }
  // Waiters never answered are told false.
  for (WritesWaiter& w : left) w.done(false);
}

void DeviceWorker::WhenWritesDone(std::function<void(bool accepted)> done) {
  {
    std::lock_guard hold(markLock_);
    if (WritesPending()) {
      // The failure count at registration is kept; NotifyWritesDone compares against it.
      waiters_.push_back({sequences_.SendFailures(), std::move(done)});
      return;
    }
  }
  // Called outside the lock, so the callback may append jobs or register again.
  done(true);
}

void DeviceWorker::WhenIdle(std::function<void(bool alive)> done) {
  {
    std::lock_guard hold(markLock_);
    if (Busy()) {
      // A waiter for any job: its answer ignores send failures.
      waiters_.push_back({0, std::move(done), true});
      return;
    }
  }
  done(true);
}

void DeviceWorker::NotifyWritesDone() {
  std::vector<WritesWaiter> ready;
  {
    std::lock_guard hold(markLock_);
    if (waiters_.empty()) return;
    const bool writes = WritesPending(), busy = Busy();
    for (auto it = waiters_.begin(); it != waiters_.end();) {
      // A job waiter waits until the worker is no longer busy; a write waiter waits until no write
      // is running or queued.
      if (it->anyJob ? busy : writes) {
        ++it;
      } else {
        ready.push_back(std::move(*it));
        it = waiters_.erase(it);
      }
    }
  }
  const uint64_t failures = sequences_.SendFailures();
  // Example: 3 failures at registration and 4 now give a write waiter false; callbacks run after
  // the lock is released.
  for (WritesWaiter& w : ready) w.done(w.anyJob || failures == w.failuresBefore);
}

bool DeviceWorker::IsWriteJob(int code) {
  switch (code) {
    case kJobWriteProfile:
    case kJobButtonFunctions:
    case kJobLighting:
    case kJobDpiStages:
    case kJobDpiColours:
    case kJobReportRate:
    case kJobLiftOff:
    case kJobPowerOptions:
    case kJobDpiDefaults:
    case kJobFactoryRestore:
      return true;
    default:
      return false;
  }
}

void DeviceWorker::AppendJob(int code) {
  // The time of the request: the job's first report pauses from here.
  const int64_t asked = clock_.NowUs();
  if (!IsWriteJob(code)) {
    jobs_.Append(code, asked);
  } else {
    std::lock_guard hold(markLock_);
    // Set before the job is queued, so the mark survives even if the program ends before the write
    // runs.
    if (store_.IsOpened() && !store_.HasUnsentWrites()) store_.SetUnsentWrites(true);
    jobs_.Append(code, asked);
  }
  Wake();
}

void DeviceWorker::Idle() {
  platform::WakeEvent& wake = WakeSignal();
  // Signals given for jobs already taken are dropped first; a job appended
  // from here on is either seen below or signals the sleep.
  wake.Clear();
  // Does not sleep when stopping or when a job arrived before the clear.
  if (!Running() || !jobs_.Empty()) return;
  if (session_.DevicePresent()) {
    // With a mouse present, device input also ends the wait, so Step can poll notifications.
    manager_.WaitForInput(wake.Fd(), -1);
  } else {
    wake.Wait(-1);
  }
}

bool DeviceWorker::WritesPending() const {
  if (writeRunning_.load()) return true;
  const std::vector<int> codes = jobs_.Codes();
  return std::any_of(codes.begin(), codes.end(), IsWriteJob);
}

void DeviceWorker::ClearUnsentMarkIfDone(uint64_t failuresBefore) {
  // Any new send failure during the job keeps the mark.
  if (sequences_.SendFailures() != failuresBefore) return;
  std::lock_guard hold(markLock_);
  // Only a mouse this run has connected to (read, or written back to) is
  // known to hold the profile apart from the writes still queued.
  const int type = session_.CurrentDeviceType();
  // The mark is cleared only when this type was connected in this run, nothing is queued or
  // running, and no unsent write or write-back remains for it.
  if (!sequences_.WasRead(type) || WritesPending() || sequences_.HasUnsentWrites(type) || sequences_.WriteBackPending())
    return;
  if (store_.IsOpened() && store_.HasUnsentWrites()) store_.SetUnsentWrites(false);
}

void DeviceWorker::Step() {
  int64_t asked = 0;
  if (const auto code = jobs_.TakeFirst(&asked)) {
    // The job's first report pauses from the time it was requested; INT64_MIN afterwards ends
    // that.
    manager_.SetPauseOrigin(asked);
    const uint64_t failures = sequences_.SendFailures();
    jobRunning_.store(true);
    writeRunning_.store(IsWriteJob(*code));
    RunJob(*code);
    manager_.SetPauseOrigin(INT64_MIN);
    // Cleared before ClearUnsentMarkIfDone, so that the finished job no longer counts as a pending
    // write.
    writeRunning_.store(false);
    jobRunning_.store(false);
    ClearUnsentMarkIfDone(failures);
    NotifyWritesDone();
    if (jobs_.Empty()) observer_.JobsDone();
  } else if (session_.DevicePresent()) {
    PollNotifications();
  }
}

void DeviceWorker::RunJob(int code) {
  switch (code) {
    case kJobStart:
      session_.ReloadCatalog();
      sequences_.ConnectSequence(0);
      break;
    case kJobConnect: sequences_.ConnectSequence(1); break;
    case kJobReconnect: sequences_.ReconnectSequence(); break;
    case kJobReload: sequences_.ReloadSequence(); break;
    case kJobWriteProfile: sequences_.WriteProfile(); break;
    case kJobButtonFunctions: sequences_.WriteButtonFunctionsJob(); break;
    case kJobLighting: sequences_.WriteLighting(); break;
    case kJobDpiStages: sequences_.WriteDPIStages(); break;
    case kJobDpiColours: sequences_.WriteDPIColours(); break;
    case kJobReportRate: sequences_.WriteReportRate(); break;
    case kJobLiftOff: sequences_.WriteLiftOff(); break;
    case kJobPowerOptions: sequences_.WritePowerOptions(); break;
    case kJobDpiDefaults: sequences_.RestoreDPIDefaults(); break;
    case kJobFactoryRestore: sequences_.RestoreFactory(); break;
    case kJobCloseUpdateTip:
      clock_.Sleep(kUpdateTipPauseMs);
      observer_.CloseUpdateTip();
      clock_.Sleep(kUpdateTipPauseMs);
      break;
    default:
      // Unknown codes are taken from the queue and do nothing.
      break;  // codes without work are dropped
  }
}

void DeviceWorker::PollNotifications() {
  DeviceManager::InfoReply report{};
  int polledType = 0;
  manager_.PollInput(report, polledType);
  // A first byte of 0 means nothing was reported.
  if (report[0] == 0) return;
  shell::Log("mouse notify data: %02X %02X %02X %02X %02X %02X", report[0], report[1], report[2], report[3],
             report[4], report[5]);
  if (report[0] == mouseproto::kDpiNotification) {
    OnDpiChange(report[1]);
  } else if (report[0] == mouseproto::kLinkNotification) {
    OnLinkChange(report, polledType);
  }
}

void DeviceWorker::OnDpiChange(uint8_t value) {
  // Example: 0x24 gives count 4 and stage 2; 0x44 would be stage 4 of 4 and is refused below.
  const int count = value & 0x0F;
  const int stage = value >> 4;
  // A report that cannot describe this mouse's stages (noise on the line)
  // would otherwise end up in the profile and in the next DPI write.
  if (count < 1 || count > mouseproto::kDpiStageCount || stage >= count) {
    shell::Log("DPI report ignored: stage %d of %d", stage, count);
    return;
  }
  const int profile = sequences_.CurrentProfile();
  // The page and the profile change only when the reported value differs from what is shown.
  if (count != observer_.ShownStageCount()) {
    observer_.SelectStageCount(count);
    store_.SetConfigInt(profile, L"dpi_count", count);
  }
  if (stage != observer_.ShownStage()) {
    observer_.SelectStage(stage);
    store_.SetConfigInt(profile, L"dpi_index", stage);
    const int dpi = observer_.StageDpi(stage);
    observer_.MoveSliderToDpi(dpi);
    if (model_.Traits(session_.CurrentDeviceType()).show_dpitips) observer_.ShowDpiMessage(dpi);
  }
}

void DeviceWorker::OnLinkChange(const DeviceManager::InfoReply& report, int polledType) {
  shell::Log("上报dongle和设备的连接状态: %d", report[3]);
  observer_.ClosePopups();
  if (report[1] == 1) {
    // A connect job is queued only on the change to linked, so repeated reports do not queue
    // duplicates.
    if (!session_.Linked()) {
      session_.SetLinked(true);
      AppendJob(kJobConnect);
    }
  } else {
    session_.SetLinked(false);
    observer_.ShowDeviceState(kNoMouseTextId);
    observer_.SetDeviceState(polledType, 1, 0);
    manager_.SetOnline(polledType, 1, 0);
    manager_.CheckWireless();
    observer_.StopMacroRecording();
    observer_.ShowDeviceList(observer_.GetOnlineDevCount() > 0);
  }
  // The battery is shown whenever the third byte is nonzero, whether linked or not.
  if (report[2] != 0) observer_.SetBatteryInfo(report[2], report[3]);
}
