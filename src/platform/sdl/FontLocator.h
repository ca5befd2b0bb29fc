// FontLocator.h: finds the Chinese UI font (WenQuanYi Micro Hei) on the machine.
#pragma once

#include <string>

namespace platform {

// The first existing file among the usual install paths; empty when none exists.
std::string FindDefaultFont();

}  // namespace platform
