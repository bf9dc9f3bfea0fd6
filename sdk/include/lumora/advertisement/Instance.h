#pragma once

#include "lumora/advertisement/InterfaceBase.h"

#include <string>
#include <vector>

namespace lumora::advertisement {

// One chosen advertisement. Always owned by the shared pointer it was made
// in, whose deleter destroys it as the implementation.
class instance : public interface_base {
public:
    virtual const std::string& id() const = 0;
    virtual const std::string& url() const = 0;
    // The text as wide characters; empty when the text is not valid UTF-8.
    virtual const std::wstring& textWide() const = 0;
    virtual const std::string& text() const = 0;
    virtual const std::string& bannerUrl() const = 0;
    // Never filled.
    virtual const std::vector<char>& data() const = 0;
};

} // namespace lumora::advertisement
