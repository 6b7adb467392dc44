/*
 * Simulates a HID bus of mice reached by cable or receiver behind HidBackend, with all state under
 * one mutex. Plugging gives each device four interfaces under fresh node names and collects
 * arrival or departure events that Dispatch hands to the change listener only once the lock is
 * released. A write to the vendor interface is recorded, passed through any injected fault,
 * answered by SimulatedFirmware against the plug's mouse, optionally cut short, and queued on
 * every open handle of that interface to be ready after the latency. Reads wait on the shared
 * clock without the lock, and WaitInput sleeps on a wake descriptor that queueing or take-down
 * signals. Taking a device down marks its handles stale and drops their queued input.
 */
#include "device/simulator/SimulatedHid.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/WakeEvent.h"

namespace {

// Used both to list an interface in Enumerate and to build its report descriptor; numbers match
// array positions.
struct InterfaceShape {
  int number;
  uint16_t usage_page;
  uint16_t usage;
};

// The interfaces of every simulated device, in enumeration order. Only
// interface 2 answers the protocol; the others are there to be filtered out.
constexpr InterfaceShape kInterfaces[] = {
    {0, 0x0001, 0x0002},  // pointer
    {1, 0x0001, 0x0006},  // keyboard (extra buttons as keys)
    {2, 0xFF01, 0x0010},  // vendor protocol
    {3, 0xFF01, 0x0001},  // vendor, another usage
};

// The report descriptor of an interface: one application collection of the
// interface's usage with a 64-byte input report and, when outputBytes is
// above 0, an output report of that many bytes; no report ids.
std::vector<uint8_t> Descriptor(uint16_t usagePage, uint16_t usage, int outputBytes) {
  // The usage page goes out little-endian over two bytes while only the low byte of the usage is
  // written, e.g. page 0xFF01 gives 0x01, 0xFF and usage 0x0010 gives 0x10.
  std::vector<uint8_t> d = {
      0x06, static_cast<uint8_t>(usagePage), static_cast<uint8_t>(usagePage >> 8),  // Usage Page
      0x09, static_cast<uint8_t>(usage),                                            // Usage
      0xA1, 0x01,                                                                   // Collection (Application)
      0x15, 0x00,                                                                   //   Logical Minimum (0)
      0x26, 0xFF, 0x00,                                                             //   Logical Maximum (255)
      0x75, 0x08,                                                                   //   Report Size (8)
      0x95, 0x40,                                                                   //   Report Count (64)
      0x09, 0x01,                                                                   //   Usage (1)
      0x81, 0x02,                                                                   //   Input (Data, Var, Abs)
  };
  // The output count uses the two-byte Report Count item, little-endian: 32 bytes gives 0x20,
  // 0x00.
  if (outputBytes > 0) {
    const uint8_t more[] = {
        0x96, static_cast<uint8_t>(outputBytes), static_cast<uint8_t>(outputBytes >> 8),  // Report Count
        0x09, 0x02,                                                                       // Usage (2)
        0x91, 0x02,                                                                       // Output (Data, Var, Abs)
    };
    d.insert(d.end(), std::begin(more), std::end(more));
  }
  d.push_back(0xC0);  // End Collection
  return d;
}

// A report of noise: short, and its status byte is not 0.
const std::vector<uint8_t> kGarbage = {0x5A, 0xC3, 0x7E, 0x11, 0x00, 0xFF, 0x96};

}  // namespace

SimulatedHid::SimulatedHid(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

// Handles the host never closed are freed here; pointers to them must not be used afterwards.
SimulatedHid::~SimulatedHid() {
  for (Handle* handle : handles_) delete handle;
}

// --- 1. Set-up -------------------------------------------------------------------

int SimulatedHid::AddMouse(const mouseproto::MouseState& state) {
  std::lock_guard<std::mutex> hold(lock_);
  // Mice are never removed, so the returned index stays valid as an id for the life of the bus.
  mice_.push_back(Mouse{state, true});
  return static_cast<int>(mice_.size()) - 1;
}

int SimulatedHid::PlugCable(int mouse, uint16_t vendorId, uint16_t productId, uint16_t release) {
  return PlugDevice(mouse, false, vendorId, productId, release);
}

int SimulatedHid::PlugReceiver(int mouse, uint16_t vendorId, uint16_t productId, uint16_t release) {
  return PlugDevice(mouse, true, vendorId, productId, release);
}

// Plug ids are indices into plugs_ and are never reused; the mouse id is stored as given.
int SimulatedHid::PlugDevice(int mouse, bool receiver, uint16_t vendorId, uint16_t productId, uint16_t release) {
  Events events;
  int plug;
  {
    std::lock_guard<std::mutex> hold(lock_);
    plug = PlugLocked(mouse, receiver, vendorId, productId, release, events);
  }
  // Arrival events go out after the lock is released.
  Dispatch(events);
  return plug;
}

int SimulatedHid::PlugLocked(int mouse, bool receiver, uint16_t vendorId, uint16_t productId, uint16_t release,
                             Events& events) {
  Plug plug;
  plug.mouse = mouse;
  plug.receiver = receiver;
  plug.vendor_id = vendorId;
  plug.product_id = productId;
  plug.release = release;
  // Each plug gets its own copy of the four shapes so that its nodes are tracked separately.
  for (const InterfaceShape& shape : kInterfaces) {
    Interface item;
    item.number = shape.number;
    item.usage_page = shape.usage_page;
    item.usage = shape.usage;
    plug.interfaces.push_back(item);
  }
  plugs_.push_back(std::move(plug));
  const int id = static_cast<int>(plugs_.size()) - 1;
  BringUpLocked(id, events);
  return id;
}

// A no-op for a present plug. Nodes come from one counter shared by all plugs, so names are never
// reused: a first plug gets sim/hidraw0 to 3, and after an unplug and replug it gets 4 to 7,
// leaving handles and paths from before unusable.
void SimulatedHid::BringUpLocked(int id, Events& events) {
  Plug& plug = plugs_[id];
  if (plug.present) return;
  plug.present = true;
  for (Interface& item : plug.interfaces) {
    item.node = "sim/hidraw" + std::to_string(nextNode_++);
    events.push_back({true, platform::DeviceChangePath(item.node, plug.vendor_id, plug.product_id, item.number),
                      item.node});
  }
}

// Handles are only marked stale, not freed, so the host must still Close them; waking sleepers
// lets a WaitInput on them return at once. Removal events name the nodes that are going away.
void SimulatedHid::TakeDownLocked(int id, Events& events) {
  Plug& plug = plugs_[id];
  if (!plug.present) return;
  plug.present = false;
  for (Handle* handle : handles_) {
    if (handle->plug == id && !handle->stale) {
      handle->stale = true;
      handle->input.clear();
    }
  }
  WakeSleepersLocked();
  for (const Interface& item : plug.interfaces) {
    events.push_back({false, platform::DeviceChangePath(item.node, plug.vendor_id, plug.product_id, item.number),
                      item.node});
  }
}

// Out-of-range ids are ignored, and an already absent plug gives no events.
void SimulatedHid::Unplug(int plug) {
  Events events;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (plug >= 0 && plug < static_cast<int>(plugs_.size())) TakeDownLocked(plug, events);
  }
  Dispatch(events);
}

void SimulatedHid::Replug(int plug) {
  Events events;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (plug >= 0 && plug < static_cast<int>(plugs_.size())) BringUpLocked(plug, events);
  }
  Dispatch(events);
}

// Only present receivers of this mouse are told of the link; a cable plug gets no report, and
// setting the same power again sends nothing.
void SimulatedHid::SetMousePower(int mouse, bool on) {
  std::lock_guard<std::mutex> hold(lock_);
  if (mouse < 0 || mouse >= static_cast<int>(mice_.size())) return;
  Mouse& state = mice_[mouse];
  if (state.powered == on) return;
  state.powered = on;
  const std::vector<uint8_t> report = SimulatedFirmware::LinkReport(state.state, on);
  for (size_t id = 0; id < plugs_.size(); ++id) {
    const Plug& plug = plugs_[id];
    if (plug.present && plug.receiver && plug.mouse == mouse) QueueLocked(static_cast<int>(id), kVendorInterface, report);
  }
}

bool SimulatedHid::MousePowered(int mouse) const {
  std::lock_guard<std::mutex> hold(lock_);
  // at throws on an unknown mouse id.
  return mice_.at(mouse).powered;
}

void SimulatedHid::SetReceiversAnswerForOffMice(bool answer) {
  std::lock_guard<std::mutex> hold(lock_);
  receiversAnswer_ = answer;
}

void SimulatedHid::Suspend() {
  Events events;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Only present plugs are remembered, so Resume does not bring back a device that was already
    // unplugged before the suspend.
    for (size_t id = 0; id < plugs_.size(); ++id) {
      if (!plugs_[id].present) continue;
      suspended_.push_back(static_cast<int>(id));
      TakeDownLocked(static_cast<int>(id), events);
    }
  }
  Dispatch(events);
}

void SimulatedHid::Resume() {
  Events events;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // A plug replugged in the meantime is skipped by BringUpLocked's present check.
    for (int id : suspended_) BringUpLocked(id, events);
    suspended_.clear();
  }
  Dispatch(events);
}

void SimulatedHid::SetLatency(int milliseconds) {
  std::lock_guard<std::mutex> hold(lock_);
  // Negative latencies count as 0; the new value applies only to reports queued from now on.
  latency_ = std::max(0, milliseconds);
}

void SimulatedHid::DenyOpen(int plug, bool deny) {
  std::lock_guard<std::mutex> hold(lock_);
  if (plug >= 0 && plug < static_cast<int>(plugs_.size())) plugs_[plug].deny_open = deny;
}

void SimulatedHid::SetOutputReportBytes(int plug, int bytes) {
  std::lock_guard<std::mutex> hold(lock_);
  // 0 declares no output report and also turns off Write's length check for this plug.
  if (plug >= 0 && plug < static_cast<int>(plugs_.size())) plugs_[plug].output_report_bytes = std::max(0, bytes);
}

void SimulatedHid::SetChangeListener(std::function<void(const platform::DeviceChangeEvent&)> listener) {
  std::lock_guard<std::mutex> hold(lock_);
  listener_ = std::move(listener);
}

mouseproto::MouseState SimulatedHid::Firmware(int mouse) const {
  std::lock_guard<std::mutex> hold(lock_);
  return mice_.at(mouse).state;
}

void SimulatedHid::UpdateFirmware(int mouse, const std::function<void(mouseproto::MouseState&)>& change) {
  std::lock_guard<std::mutex> hold(lock_);
  if (mouse >= 0 && mouse < static_cast<int>(mice_.size())) change(mice_[mouse].state);
}

// The listener is copied under the lock and called without it, so it may call back into the bus
// without deadlocking.
void SimulatedHid::Dispatch(const Events& events) {
  std::function<void(const platform::DeviceChangeEvent&)> listener;
  {
    std::lock_guard<std::mutex> hold(lock_);
    listener = listener_;
  }
  if (!listener) return;
  for (const auto& event : events) listener(event);
}

// --- 2. Faults and unsolicited reports ----------------------------------------------

void SimulatedHid::InjectFault(int plug, Fault fault, int count) {
  std::lock_guard<std::mutex> hold(lock_);
  if (plug < 0 || plug >= static_cast<int>(plugs_.size())) return;
  // A count of 0 or less injects nothing; faults are consumed in the order they were added.
  for (int i = 0; i < count; ++i) plugs_[plug].faults.push_back(fault);
}

void SimulatedHid::CutReply(int plug, uint8_t command, size_t length) {
  std::lock_guard<std::mutex> hold(lock_);
  // Lengths queue per command and each is used up by one reply to that command.
  if (plug >= 0 && plug < static_cast<int>(plugs_.size())) plugs_[plug].cuts[command].push_back(length);
}

void SimulatedHid::Notify(int plug, const std::vector<uint8_t>& report) {
  std::lock_guard<std::mutex> hold(lock_);
  if (plug >= 0 && plug < static_cast<int>(plugs_.size()) && plugs_[plug].present) {
    QueueLocked(plug, kVendorInterface, report);
  }
}

// The stage is stored without a range check. A receiver whose mouse is off is skipped while cable
// plugs always get the report, and the state listener fires even when no plug was reached.
void SimulatedHid::PressDpiButton(int mouse, int stage, int count) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (mouse < 0 || mouse >= static_cast<int>(mice_.size())) return;
    Mouse& state = mice_[mouse];
    if (count > 0) state.state.settings.dpi_count = count;
    state.state.settings.dpi_index = stage;
    const std::vector<uint8_t> report = SimulatedFirmware::DpiReport(state.state);
    for (size_t id = 0; id < plugs_.size(); ++id) {
      const Plug& plug = plugs_[id];
      if (!plug.present || plug.mouse != mouse || (plug.receiver && !state.powered)) continue;
      QueueLocked(static_cast<int>(id), kVendorInterface, report);
    }
  }
  NotifyStateChanged();
}

void SimulatedHid::SetStateListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> hold(lock_);
  stateListener_ = std::move(listener);
}

void SimulatedHid::NotifyStateChanged() {
  std::function<void()> listener;
  {
    std::lock_guard<std::mutex> hold(lock_);
    listener = stateListener_;
  }
  if (listener) listener();
}

// Each matching open handle gets its own copy, so a handle opened later never sees earlier
// reports; ready time uses the latency in force now.
void SimulatedHid::QueueLocked(int plug, int interfaceNumber, std::vector<uint8_t> bytes) {
  const int64_t readyAt = clock_->NowMs() + latency_;
  for (Handle* handle : handles_) {
    if (handle->plug == plug && handle->interface_number == interfaceNumber && !handle->stale) {
      handle->input.push_back({readyAt, bytes});
    }
  }
  WakeSleepersLocked();
}

void SimulatedHid::WakeSleepersLocked() {
  for (int fd : sleepers_) platform::SignalEventFd(fd);
}

// --- 3. What the host did ------------------------------------------------------------

std::vector<std::vector<uint8_t>> SimulatedHid::Requests(int plug) const {
  std::lock_guard<std::mutex> hold(lock_);
  // A copy, so it does not change as the host keeps writing.
  return plugs_.at(plug).requests;
}

int SimulatedHid::ReadCalls(int plug) const {
  std::lock_guard<std::mutex> hold(lock_);
  return plugs_.at(plug).read_calls;
}

int SimulatedHid::OpenHandles() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(handles_.size());
}

std::string SimulatedHid::Node(int plug, int interfaceNumber) const {
  std::lock_guard<std::mutex> hold(lock_);
  for (const Interface& item : plugs_.at(plug).interfaces) {
    if (item.number == interfaceNumber) return item.node;
  }
  // Empty when the plug has no such interface; otherwise the node from the latest bring-up, even
  // while unplugged.
  return {};
}

// Only the host record is cleared; pending faults and cuts remain.
void SimulatedHid::ClearRecord() {
  std::lock_guard<std::mutex> hold(lock_);
  for (Plug& plug : plugs_) {
    plug.requests.clear();
    plug.read_calls = 0;
  }
}

// --- 4. HidBackend ----------------------------------------------------------------------

bool SimulatedHid::Enumerate(std::vector<HidInterfaceInfo>& interfaces) {
  std::lock_guard<std::mutex> hold(lock_);
  interfaces.clear();
  for (const Plug& plug : plugs_) {
    if (!plug.present) continue;
    for (const Interface& item : plug.interfaces) {
      HidInterfaceInfo info;
      info.path = item.node;
      info.vendor_id = plug.vendor_id;
      info.product_id = plug.product_id;
      info.release_number = plug.release;
      info.usage_page = item.usage_page;
      info.usage = item.usage;
      info.interface_number = item.number;
      interfaces.push_back(std::move(info));
    }
  }
  return true;
}

// The same node may be opened many times, each handle with its own input queue. Open errors are
// kept backend-wide in lastError_, read by LastError with a null device.
HidDevice* SimulatedHid::Open(const std::string& path) {
  std::lock_guard<std::mutex> hold(lock_);
  for (size_t id = 0; id < plugs_.size(); ++id) {
    const Plug& plug = plugs_[id];
    if (!plug.present) continue;
    for (const Interface& item : plug.interfaces) {
      if (item.node != path) continue;
      if (plug.deny_open) {
        lastError_ = L"Permission denied";
        return nullptr;
      }
      auto* handle = new Handle;
      handle->plug = static_cast<int>(id);
      handle->interface_number = item.number;
      handles_.insert(handle);
      return handle;
    }
  }
  lastError_ = L"No such device";
  return nullptr;
}

// The descriptor is rebuilt on each call from the plug's current output size and truncated to the
// caller's buffer; the return value is the count copied.
int SimulatedHid::GetReportDescriptor(HidDevice* device, uint8_t* data, size_t length) {
  std::lock_guard<std::mutex> hold(lock_);
  Handle* handle = Checked(device);
  if (handle == nullptr || data == nullptr) return -1;
  if (handle->stale) {
    handle->error = L"Device disconnected";
    return -1;
  }
  const Plug& plug = plugs_[handle->plug];
  // Indexing by interface number works because kInterfaces lists numbers 0 to 3 at those
  // positions.
  const InterfaceShape& shape = kInterfaces[handle->interface_number];
  const int output = handle->interface_number == kVendorInterface ? plug.output_report_bytes : 0;
  const std::vector<uint8_t> descriptor = Descriptor(shape.usage_page, shape.usage, output);
  const size_t count = std::min(length, descriptor.size());
  std::memcpy(data, descriptor.data(), count);
  return static_cast<int>(count);
}

// Looked up by pointer value, so a closed or foreign handle yields null instead of being used.
SimulatedHid::Handle* SimulatedHid::Checked(HidDevice* device) {
  auto* handle = static_cast<Handle*>(device);
  return handles_.count(handle) != 0 ? handle : nullptr;
}

int SimulatedHid::Write(HidDevice* device, const uint8_t* data, size_t length) {
  Events events;
  int result = -1;
  {
    std::lock_guard<std::mutex> hold(lock_);
    Handle* handle = Checked(device);
    if (handle == nullptr) return -1;
    if (handle->stale) {
      handle->error = L"Device disconnected";
      return -1;
    }
    if (handle->interface_number != kVendorInterface || data == nullptr || length == 0) {
      handle->error = L"Interface takes no output report";
      return -1;
    }
    Plug& plug = plugs_[handle->plug];
    // Like a device behind hidraw, the interface takes only whole output
    // reports: the report-id byte and the declared report.
    if (plug.output_report_bytes > 0 && length < static_cast<size_t>(plug.output_report_bytes) + 1) {
      handle->error = L"Output report shorter than the interface declares";
      return -1;
    }
    // Recorded before any fault applies, so faulted requests show up in Requests too.
    plug.requests.emplace_back(data, data + length);
    result = static_cast<int>(length);

    Mouse& mouse = mice_[plug.mouse];
    // A cable is always linked; a receiver only while its mouse is powered.
    const bool linked = !plug.receiver || mouse.powered;
    const std::span<const uint8_t> request(data, length);
    std::optional<std::vector<uint8_t>> reply;
    if (plug.faults.empty()) {
      reply = SimulatedFirmware::Handle(mouse.state, linked, receiversAnswer_, request);
    } else {
      const Fault fault = plug.faults.front();
      plug.faults.pop_front();
      switch (fault) {
        // Nothing is queued, so the host's read times out.
        case Fault::NoReply:
          break;
        case Fault::BadStatus:
          // The firmware still handles the request, so any state change it makes stands. With no
          // reply, a zero frame is made whose first byte echoes the command byte after the report
          // id, or the only byte of a one-byte write; then the status byte is forced non-zero.
          reply = SimulatedFirmware::Handle(mouse.state, linked, receiversAnswer_, request);
          if (!reply) {
            reply.emplace(mouseproto::kReplyLength, 0);
            (*reply)[0] = data[length > 1 ? 1 : 0];
          }
          (*reply)[1] = 0x05;
          break;
        case Fault::Garbage:
          // The request never reaches the firmware, so the mouse state is unchanged and only noise
          // comes back.
          QueueLocked(handle->plug, kVendorInterface, kGarbage);
          break;
        case Fault::UnplugMidExchange:
          // The write still returns its length; the removal events are dispatched once the lock is
          // released.
          TakeDownLocked(handle->plug, events);
          break;
      }
    }
    // Cuts are keyed by the byte after the report id and used only when a reply exists. A cut of
    // 10 on a 64-byte reply leaves 10 bytes; a cut longer than the reply changes nothing.
    if (reply && length > 1) {
      auto cut = plug.cuts.find(data[1]);
      if (cut != plug.cuts.end() && !cut->second.empty()) {
        reply->resize(std::min(reply->size(), cut->second.front()));
        cut->second.pop_front();
      }
    }
    if (reply) QueueLocked(handle->plug, kVendorInterface, std::move(*reply));
  }
  Dispatch(events);
  // Fires after every accepted write, faulted ones included.
  NotifyStateChanged();
  return result;
}

int SimulatedHid::ReadTimeout(HidDevice* device, uint8_t* data, size_t length, int milliseconds) {
  int64_t waitMs = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    Handle* handle = Checked(device);
    if (handle == nullptr) return -1;
    // Counted before the stale check, so failed reads on a gone device count as well.
    if (handle->interface_number == kVendorInterface) ++plugs_[handle->plug].read_calls;
    if (handle->stale) {
      handle->error = L"Device disconnected";
      return -1;
    }
    const int64_t now = clock_->NowMs();
    // Example: latency 4, a report queued at 100 and a read at 101 with timeout 10 waits 3 and
    // returns the report; with timeout 2 it waits 2 and then returns 0, as the report is still on
    // its way.
    const int64_t deadline =
        milliseconds < 0 ? std::numeric_limits<int64_t>::max() : now + static_cast<int64_t>(milliseconds);
    const int64_t ready = handle->input.empty() ? std::numeric_limits<int64_t>::max() : handle->input.front().ready_at;
    const int64_t until = std::min(deadline, ready);
    // A blocking read with nothing on the way returns at once rather than
    // hanging the caller forever.
    waitMs = until == std::numeric_limits<int64_t>::max() ? 0 : std::max<int64_t>(0, until - now);
  }
  // The lock is not held while time passes, so that other threads can
  // change the bus meanwhile.
  if (waitMs > 0) clock_->Wait(static_cast<int>(waitMs));
  // Everything is checked again, as the handle may have been closed or gone stale during the wait.
  std::lock_guard<std::mutex> hold(lock_);
  Handle* handle = Checked(device);
  if (handle == nullptr) return -1;
  if (handle->stale) {
    handle->error = L"Device disconnected";
    return -1;
  }
  if (handle->input.empty() || handle->input.front().ready_at > clock_->NowMs()) return 0;
  const std::vector<uint8_t> bytes = std::move(handle->input.front().bytes);
  handle->input.pop_front();
  // A report longer than the buffer is truncated and the rest is lost.
  const size_t count = std::min(length, bytes.size());
  if (data != nullptr) std::memcpy(data, bytes.data(), count);
  return static_cast<int>(count);
}

void SimulatedHid::WaitInput(const std::vector<HidDevice*>& devices, int wakeFd, int milliseconds) {
  // A negative descriptor falls back to the base behaviour.
  if (wakeFd < 0) return HidBackend::WaitInput(devices, wakeFd, milliseconds);
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (HidDevice* device : devices) {
      const Handle* handle = Checked(device);
      // A report still on its way counts as input here, so the caller goes on to a read that waits
      // out its latency.
      if (handle == nullptr || handle->stale || !handle->input.empty()) return;
    }
    // Whatever is queued from now on signals wakeFd, so nothing queued
    // between this look and the poll below is slept through.
    sleepers_.push_back(wakeFd);
  }
  pollfd fd{wakeFd, POLLIN, 0};
  // poll is restarted with the full timeout after a signal interrupts it; a negative timeout waits
  // without limit.
  while (poll(&fd, 1, milliseconds) < 0 && errno == EINTR) {
  }
  std::lock_guard<std::mutex> hold(lock_);
  // Only one entry is removed, so if two calls sleep on the same descriptor the other stays
  // registered.
  const auto at = std::find(sleepers_.begin(), sleepers_.end(), wakeFd);
  if (at != sleepers_.end()) sleepers_.erase(at);
}

int SimulatedHid::Sleepers() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(sleepers_.size());
}

// Unknown pointers are ignored; the handle's queued reports go with it.
void SimulatedHid::Close(HidDevice* device) {
  std::lock_guard<std::mutex> hold(lock_);
  Handle* handle = Checked(device);
  if (handle == nullptr) return;
  handles_.erase(handle);
  delete handle;
}

std::wstring SimulatedHid::LastError(HidDevice* device) {
  std::lock_guard<std::mutex> hold(lock_);
  // A null device asks for the last Open error; an unknown handle gives an empty message.
  if (device == nullptr) return lastError_;
  Handle* handle = Checked(device);
  return handle != nullptr ? handle->error : std::wstring();
}
