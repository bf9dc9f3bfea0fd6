#pragma once

#include <memory>

namespace lumora {

// The one std::enable_shared_from_this of a hierarchy. Classes derive from it
// virtually (through std_inheritable_enable_shared_from_this), so several of
// them in one object share a single weak self-reference.
class StdMultipleInheritableEnableSharedFromThis
    : public std::enable_shared_from_this<StdMultipleInheritableEnableSharedFromThis> {
public:
    virtual ~StdMultipleInheritableEnableSharedFromThis() = default;
};

} // namespace lumora
