#pragma once

#include "base/SafeSingleton.h"

#include <boost/optional.hpp>

#include <cstdint>

namespace Feedback {

// Gives the installation a fixed random 32-bit id, drawn on the first run and
// kept in the settings ("AB Tesing/id", with "AB Tesing/Version" = 1).
class ABTesting : public Base::SafeSingletonWithArgs<ABTesting> {
public:
    // With a forced id nothing is read or written.
    explicit ABTesting(boost::optional<std::uint32_t> forcedId = boost::none);

    std::uint32_t id() const { return id_; }

private:
    std::uint32_t id_ = 0;
};

} // namespace Feedback
