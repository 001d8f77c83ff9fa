#include "platform/SystemParams.h"

#include <array>

namespace {

constexpr std::array<TColor, 25> kDefaultSysColors = {
    MakeColor(192, 192, 192),  // scroll bar
    MakeColor(0, 128, 128),    // desktop
    MakeColor(0, 0, 128),      // active caption
    MakeColor(128, 128, 128),  // inactive caption
    MakeColor(192, 192, 192),  // menu
    MakeColor(255, 255, 255),  // window
    MakeColor(0, 0, 0),        // window frame
    MakeColor(0, 0, 0),        // menu text
    MakeColor(0, 0, 0),        // window text
    MakeColor(255, 255, 255),  // caption text
    MakeColor(192, 192, 192),  // active border
    MakeColor(192, 192, 192),  // inactive border
    MakeColor(128, 128, 128),  // application workspace
    MakeColor(0, 0, 128),      // highlight
    MakeColor(255, 255, 255),  // highlight text
    MakeColor(192, 192, 192),  // button face
    MakeColor(128, 128, 128),  // button shadow
    MakeColor(128, 128, 128),  // grey text
    MakeColor(0, 0, 0),        // button text
    MakeColor(192, 192, 192),  // inactive caption text
    MakeColor(255, 255, 255),  // button highlight
    MakeColor(0, 0, 0),        // 3-D dark shadow
    MakeColor(223, 223, 223),  // 3-D light
    MakeColor(0, 0, 0),        // tool-tip text
    MakeColor(255, 255, 225),  // tool-tip background
};

const SystemParams*& Installed() {
  static const SystemParams* params = nullptr;
  return params;
}

}  // namespace

TColor SystemParams::SysColor(int index) const {
  if (index < 0 || index >= static_cast<int>(kDefaultSysColors.size())) return MakeColor(0, 0, 0);
  return kDefaultSysColors[static_cast<std::size_t>(index)];
}

int SystemParams::KeyboardSpeed() const { return 31; }

const SystemParams& GetSystemParams() {
  static const SystemParams defaults;
  return Installed() ? *Installed() : defaults;
}

void SetSystemParams(const SystemParams* params) { Installed() = params; }
