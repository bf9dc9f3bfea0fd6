#pragma once

#include <utility>

// Lets framework code construct T (for example through std::make_shared) when
// T's constructor is not public to it; destroying it only destroys T.
template <class T>
struct MakeSharedHelper : T {
    template <class... Args>
    explicit MakeSharedHelper(Args&&... args) : T(std::forward<Args>(args)...)
    {
    }
};
