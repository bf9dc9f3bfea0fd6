#pragma once

#include <boost/property_tree/ptree.hpp>

namespace lumora::http {

// The options of one download: string keys compared case-insensitively,
// paths cut at ".", values as text.
using OptionTree = boost::property_tree::iptree;

} // namespace lumora::http
