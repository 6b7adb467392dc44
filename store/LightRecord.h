#pragma once
// LightRecord: one lighting effect of one profile (a row of t_light_data).
// The row whose status is 1 is the profile's current light mode.

#include <algorithm>
#include <string>

// Brightness and speed run from 0 to this on the lighting page, in the
// profile, in exchange files, on the command line and in the mouse (the wire
// has four bits for each; the mouse uses five levels of them).
constexpr int kLightLevelMax = 4;
inline int ClampLightLevel(int level) { return std::clamp(level, 0, kLightLevelMax); }

struct LightRecord {
  int light_id = 0;
  int profile = 0;
  std::wstring name;
  int mode = 0;
  int brightness = 0;
  int speed = 0;
  int direction = 0;
  int colorful = 0;
  int colorindex = 0;
  int color_value[7] = {};  // color_value1 .. color_value7
  int config_func = 0;
  int reserved = 0;  // text id of the mode's name
  int status = 0;
};
