#pragma once

#include "lumora/advertisement/Rotation.h"

#include <boost/random/linear_congruential.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace lumora::advertisement::details {

// One advertisement placement with its rotations and its own generator.
class context {
public:
    // Seeds the generator with the current time in whole seconds.
    context();
    // Seeds the generator with the given value (rand48 seeding).
    explicit context(std::uint32_t seed);

    // A copy of one rotation chosen at random, weighted by the rates; null
    // without rotations or when the rates add up to 0 (modulo 2^32).
    boost::shared_ptr<rotation> pick();

    std::string id;
    std::vector<boost::shared_ptr<rotation>> rotations;

private:
    boost::random::rand48 generator_;
};

} // namespace lumora::advertisement::details
