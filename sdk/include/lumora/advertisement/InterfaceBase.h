#pragma once

namespace lumora {

// The empty common base of the interfaces the SDK hands to applications.
class interface_base {
};

} // namespace lumora
