// The advertisement feed parser and the lookup over what it returns.
#include "FuzzSupport.h"

#include "lumora/advertisement/Feed.h"
#include "lumora/advertisement/Provider.h"

#include <boost/property_tree/xml_parser.hpp>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

// Parses the input as a feed with fixed arguments, hands the resulting contexts to a provider and
// looks up the empty id and each parsed id. Malformed XML is the one failure it accepts; another
// exception escapes and ends the run as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The parse writes a line per call; the fuzzer's output stays readable.
    static const bool quiet = (std::cout.setstate(std::ios_base::badbit), true);
    (void)quiet;
    lumora::fuzz::quietLogUnlessAsked();

    std::istringstream body(std::string(reinterpret_cast<const char*>(data), size));
    try {
        auto contexts = lumora::advertisement::parseFeed(body, "pixshrink", "linux-64", "1.5.0.0280", "AT", "de");
        std::vector<std::string> requests{""};
        for (const auto& context : contexts)
            requests.push_back(context->id);
        // The move leaves contexts unfit for reading, which is why its ids were copied into
        // requests first.
        lumora::advertisement::provider ads(new lumora::advertisement::provider::Contexts(std::move(contexts)));
        for (const auto& request : requests) {
            if (const auto found = ads.find(request))
                (void)found->textWide().size();
        }
    } catch (const boost::property_tree::xml_parser_error&) {
    }
    return 0;
}
