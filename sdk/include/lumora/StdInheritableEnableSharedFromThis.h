#pragma once

#include "lumora/StdMultipleInheritableEnableSharedFromThis.h"

#include <memory>

namespace lumora {

// Gives T its own shared or weak pointer typed as T. The object must be owned
// by a std::shared_ptr (created with std::make_shared) for the pointers to be set.
template <class T>
class std_inheritable_enable_shared_from_this : public virtual StdMultipleInheritableEnableSharedFromThis {
public:
    std::shared_ptr<T> shared_from_this()
    {
        return std::dynamic_pointer_cast<T>(StdMultipleInheritableEnableSharedFromThis::shared_from_this());
    }

    std::shared_ptr<const T> shared_from_this() const
    {
        return std::dynamic_pointer_cast<const T>(StdMultipleInheritableEnableSharedFromThis::shared_from_this());
    }

    std::weak_ptr<T> weak_from_this() noexcept
    {
        return std::dynamic_pointer_cast<T>(StdMultipleInheritableEnableSharedFromThis::weak_from_this().lock());
    }

    std::weak_ptr<const T> weak_from_this() const noexcept
    {
        return std::dynamic_pointer_cast<const T>(StdMultipleInheritableEnableSharedFromThis::weak_from_this().lock());
    }
};

} // namespace lumora
