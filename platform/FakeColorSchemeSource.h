#pragma once

#include "platform/ColorSchemeSource.h"

namespace Platform {

// Answers what the test sets and counts the questions.
class FakeColorSchemeSource : public ColorSchemeSource {
public:
    int colorScheme() const override
    {
        ++asked;
        return scheme;
    }

    int scheme = NoPreference;
    mutable int asked = 0;
};

} // namespace Platform
