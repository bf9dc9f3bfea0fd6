#pragma once

#include "lumora/advertisement/Context.h"
#include "lumora/advertisement/Instance.h"
#include "lumora/advertisement/InterfaceBase.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace lumora::advertisement {

// The parsed advertisement feed. Not thread-safe: find advances the
// generator of the context it uses.
class provider : public interface_base {
public:
    enum State {
        Loaded = 1,
        DownloadFailed = 3,
        ParseFailed = 4,
    };

    using Contexts = std::vector<boost::shared_ptr<details::context>>;

    // Takes ownership of the vector.
    explicit provider(Contexts* contexts);
    virtual ~provider();
    provider(const provider&) = delete;
    provider& operator=(const provider&) = delete;

    // A new advertisement from the first context whose id is empty or equal
    // to the request; null when that context gives none or none matches.
    boost::shared_ptr<instance> find(const std::string& context);

private:
    Contexts* contexts_;
};

} // namespace lumora::advertisement
