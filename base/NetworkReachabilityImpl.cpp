/*
 * Gives the engine wrapper's destructor its one out-of-line definition.
 */
#include "base/NetworkReachabilityImpl.h"

namespace Base {

NetworkReachabilityImpl::~NetworkReachabilityImpl() = default;

} // namespace Base
