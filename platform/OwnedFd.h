#pragma once

#include "lumora/OwnedFd.h"

namespace Platform {

using OwnedFd = lumora::OwnedFd;

} // namespace Platform
