/*
 * Builds request frames and decodes replies for the mouse's setting groups. Each builder starts
 * from a ReportFrame write for its command code, sets bytes by absolute position, and seals the
 * frame last so the checksum covers the finished payload. Each decoder first passes the raw bytes
 * through UsableReply, which drops a reply that is not accepted or is shorter than its layout
 * needs. It then rejects values the layout cannot hold before filling its result. The command-code
 * functions tell the sender the frame length for each code and whether it waits for a reply.
 */
#include "device/Commands.h"

#include <algorithm>

#include "device/ColourCodec.h"

namespace mouseproto {

namespace {

// Keeps only the low byte: 0x1F4 becomes 0xF4. Builders rely on this for ints that may be wider
// than a byte.
std::uint8_t Low8(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// The reply view if the reply is accepted and long enough for its layout.
std::optional<ReportReply> UsableReply(std::span<const std::uint8_t> bytes, std::size_t needed) {
  // needed is a byte count, so a layout that reads up to byte 4 passes 5.
  ReportReply reply(bytes);
  if (!reply.Accepted() || !reply.Has(needed)) {
    return std::nullopt;
  }
  return reply;
}

}  // namespace

// --- Command codes ------------------------------------------------------------

std::size_t CommandFrameLength(std::uint8_t command) {
  switch (command) {
    case kCmdWriteLighting:
    case kCmdWriteLiftOff:
    case kCmdWritePowerOptions:
      // Only these three writes use the long frame; unknown codes get the short one.
      return kLongFrameLength;
    default:
      return kFrameLength;
  }
}

bool CommandWaitsForReply(std::uint8_t command) {
  switch (command) {
    case kCmdWriteLighting:
    case kCmdWriteLiftOff:
    case kCmdWritePowerOptions:
    case kCmdWriteMacro:
    case kCmdWriteButtonFunctions:
    case kCmdRestoreFactory:
      return true;
    default:
      // Any other code waits only if it is a read. That makes the report-rate, DPI-stage and
      // DPI-colour writes, and non-commands, false.
      return IsReadCommand(command);
  }
}

bool IsReadCommand(std::uint8_t command) {
  // The reads 0x11 through 0x17 form one contiguous range; the device-info read is checked on its
  // own.
  return (command >= kCmdReadDiscarded && command <= kCmdReadPowerOptions) ||
         command == kCmdReadDeviceInfo;
}

// --- Report rate ----------------------------------------------------------------

bool IsReportRateCode(int code) { return ReportRateHz(code) != 0; }

// Any value outside the seven codes, such as 0 or 3, gives 0, which is what IsReportRateCode
// tests.
int ReportRateHz(int code) {
  switch (code) {
    case 1: return 1000;
    case 2: return 500;
    case 4: return 250;
    case 8: return 125;
    case 16: return 2000;
    case 32: return 4000;
    case 64: return 8000;
    default: return 0;
  }
}

ReportFrame BuildReportRateRequest(int report_rate) {
  ReportFrame frame = ReportFrame::Write(kCmdWriteReportRate, 1);
  frame.SetPayload(0, Low8(report_rate));
  frame.Seal();
  return frame;
}

std::optional<int> DecodeReportRateReply(std::span<const std::uint8_t> bytes) {
  const auto reply = UsableReply(bytes, 5);
  // A byte 4 that is not a rate code, 3 for example, rejects the whole reply, so no bad rate is
  // ever stored.
  if (!reply || !IsReportRateCode(reply->At(4))) {
    return std::nullopt;
  }
  return reply->At(4);
}

// --- DPI stages -----------------------------------------------------------------

ReportFrame BuildDpiStagesRequest(const DpiStages& stages, const SensorRow& row) {
  ReportFrame frame = ReportFrame::Write(kCmdWriteDpiStages, 38);
  frame.Set(5, 0);
  // Example: index 1 and count 6 give 0x16. Each field keeps only 4 bits, so larger values wrap.
  frame.Set(6, static_cast<std::uint8_t>(((stages.dpi_index & 0x0F) << 4) | (stages.dpi_count & 0x0F)));
  for (int i = 0; i < kDpiStageCount; ++i) {
    // The value is clamped to the row's range before encoding, so a stored value outside the
    // sensor's limits is never sent.
    const int raw = EncodeDpi(row.sensor_code, ClampDpi(row, stages.dpi_group_value[i]));
    // Each stage takes four bytes from 7 + 4i, so stage 2 fills bytes 15..18. The inner loop
    // writes the raw value twice, low byte first.
    const std::size_t at = 7 + 4 * static_cast<std::size_t>(i);
    for (std::size_t copy = 0; copy < 4; copy += 2) {
      frame.Set(at + copy, Low8(raw));
      frame.Set(at + copy + 1, Low8(raw >> 8));
    }
  }
  frame.Seal();
  return frame;
}

std::optional<DpiStagesReply> DecodeDpiStagesReply(std::span<const std::uint8_t> bytes,
                                                   int sensor_code) {
  const auto reply = UsableReply(bytes, 27);
  if (!reply) {
    return std::nullopt;
  }
  const int count = reply->At(4) & 0x0F;
  // After the shift the index cannot be negative, so only its upper bound is checked below.
  const int index = reply->At(4) >> 4;
  if (count < 1 || count > kDpiStageCount || index >= kDpiStageCount) {
    return std::nullopt;
  }
  DpiStagesReply result;
  result.dpi_flag = count;
  result.dpi_count = count;
  result.dpi_index = index;
  for (int i = 0; i < kDpiStageCount; ++i) {
    // Stage 0 reads bytes 7-8, and stage i from 1 reads 5 + 4i onward: stage 1 reads 9-10 and
    // stage 5 reads 25-26. That is why 27 bytes are required.
    const std::size_t at = i == 0 ? 7 : 5 + 4 * static_cast<std::size_t>(i);
    const int dpi = DecodeDpi(sensor_code, reply->Word(at));
    // A value under 50 leaves that stage's optional empty, so the caller keeps the stored value
    // for it.
    if (dpi >= 50) {
      result.dpi_group_value[i] = dpi;
    }
  }
  return result;
}

// --- DPI colours ----------------------------------------------------------------

ReportFrame BuildDpiColoursRequest(const std::array<int, kDpiStageCount>& dpi_group_rgb) {
  ReportFrame frame = ReportFrame::Write(kCmdWriteDpiColours, 18);
  for (int i = 0; i < kDpiStageCount; ++i) {
    // Three bytes per stage from the payload offset: stage i starts 3i bytes in, and the six
    // stages fill the 18-byte payload.
    PutColour(frame, kPayloadOffset + 3 * static_cast<std::size_t>(i), dpi_group_rgb[i]);
  }
  frame.Seal();
  return frame;
}

std::optional<std::array<int, kDpiStageCount>> DecodeDpiColoursReply(
    std::span<const std::uint8_t> bytes) {
  // 4 + 18 = 22 bytes, because stage 5's colour occupies bytes 19..21.
  const auto reply = UsableReply(bytes, 4 + 3 * kDpiStageCount);
  if (!reply) {
    return std::nullopt;
  }
  std::array<int, kDpiStageCount> colours{};
  for (int i = 0; i < kDpiStageCount; ++i) {
    colours[i] = ColourAt(*reply, 4 + 3 * static_cast<std::size_t>(i));
  }
  return colours;
}

// --- Lift-off and sensor options ------------------------------------------------

ReportFrame BuildLiftOffRequest(const LiftOffOptions& options) {
  ReportFrame frame = ReportFrame::Write(kCmdWriteLiftOff, 5, kLongFrameLength);
  frame.Set(5, Low8(options.liftoff_height));
  // Only the two flag bits are sent, each as 0 or 1 in its own byte. Other bits of sensor_flag
  // stay in the profile.
  frame.Set(6, (options.sensor_flag & kSensorFlagBit3) ? 1 : 0);
  frame.Set(7, (options.sensor_flag & kSensorFlagBit2) ? 1 : 0);
  frame.Seal();
  return frame;
}

int LiftOffReply::MergeSensorFlag(int stored_sensor_flag) const {
  // Example: stored 0x0D with bit3 false and bit2 true: 0x0D & ~0x0C = 0x01, then | 0x04 gives
  // 0x05.
  int flag = stored_sensor_flag & ~(kSensorFlagBit3 | kSensorFlagBit2);
  if (sensor_bit3) flag |= kSensorFlagBit3;
  if (sensor_bit2) flag |= kSensorFlagBit2;
  return flag;
}

std::optional<LiftOffReply> DecodeLiftOffReply(std::span<const std::uint8_t> bytes) {
  const auto reply = UsableReply(bytes, 7);
  if (!reply) {
    return std::nullopt;
  }
  const int code = reply->At(4);
  if (code != 1 && code != 2 && code != 0xFF) {
    return std::nullopt;
  }
  LiftOffReply result;
  // The 0xFF code is taken as height 1, the 1.0 mm setting.
  result.liftoff_height = code == 0xFF ? 1 : code;
  // Any byte other than 1 counts as a cleared bit.
  result.sensor_bit3 = reply->At(5) == 1;
  result.sensor_bit2 = reply->At(6) == 1;
  return result;
}

// --- Power options --------------------------------------------------------------

ReportFrame BuildPowerOptionsRequest(const PowerOptions& options) {
  ReportFrame frame = ReportFrame::Write(kCmdWritePowerOptions, 4, kLongFrameLength);
  frame.Set(5, Low8(options.sleep_light));
  frame.Set(6, Low8(options.move_wakeup));
  frame.Set(7, Low8(options.move_closelight));
  frame.Set(8, Low8(options.button_respondtime));
  frame.Seal();
  return frame;
}

std::optional<PowerOptionsReply> DecodePowerOptionsReply(std::span<const std::uint8_t> bytes) {
  const auto reply = UsableReply(bytes, 8);
  if (!reply) {
    return std::nullopt;
  }
  PowerOptionsReply result;
  result.sleep_light = reply->At(4);
  // Read as well as written, so that "wake on movement" in the profile is
  // what the mouse does from the first connection on.
  result.move_wakeup = reply->At(5);
  result.move_closelight = reply->At(6);
  result.button_respondtime = reply->At(7);
  return result;
}

// --- Factory restore and plain reads --------------------------------------------

ReportFrame BuildFactoryRestoreRequest() {
  ReportFrame frame = ReportFrame::Write(kCmdRestoreFactory, 1);
  frame.SetPayload(0, 0xFF);
  frame.Seal();
  return frame;
}

ReportFrame BuildReadRequest(std::uint8_t command) { return ReportFrame::Read(command); }

bool IsAcceptedReply(std::span<const std::uint8_t> reply) { return ReportReply(reply).Accepted(); }

// --- Device information ---------------------------------------------------------

int DeviceInfo::ReportRateChoices() const {
  // Example: 0x20 gives 6 choices, while an unlisted value such as 0 gives 4.
  switch (max_rate) {
    case 0x10: return 5;
    case 0x20: return 6;
    case 0x40: return 7;
    default: return 4;
  }
}

std::optional<DeviceInfo> DecodeDeviceInfo(std::span<const std::uint8_t> bytes) {
  const auto reply = UsableReply(bytes, 15);
  if (!reply) {
    return std::nullopt;
  }
  DeviceInfo info;
  // All four bytes become the id, zero bytes included. DeviceIdFromInfo stops at the first zero
  // instead, so the two ids can differ.
  for (std::size_t i = 4; i < 8; ++i) {
    info.device_id.push_back(static_cast<char>(reply->At(i)));
  }
  info.sensor_code = reply->At(10);
  info.max_rate = reply->At(11);
  info.charge_state = reply->At(12);
  // A level byte above 100 is stored as 100.
  info.battery_level = std::min<int>(reply->At(13), 100);
  info.link = reply->At(14);
  return info;
}

}  // namespace mouseproto
