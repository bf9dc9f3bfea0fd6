#pragma once

#include <cstdint>

namespace Platform {

// What a helper process started by HelperProcess does for itself.
namespace HelperSide {

// The helper's end of the socket.
constexpr int socket = 3;

// Closes every descriptor but the standard ones and the socket, and ends
// this process as soon as parentPid ends (also when killed). False when
// parentPid is not the parent, or no longer: the helper is to end.
bool followParent(int parentPid);
// Closes every descriptor from first on; false when that cannot be done.
bool closeDescriptorsFrom(int first);

// The bytes of address space the process has mapped now.
uint64_t addressSpaceInUse();
// Sets the address-space limit (RLIMIT_AS): the soft one alone, or both.
bool limitAddressSpace(uint64_t bytes, bool hardToo);

} // namespace HelperSide

} // namespace Platform
