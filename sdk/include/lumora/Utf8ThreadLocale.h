#pragma once

#include <locale.h>

namespace lumora {

// While it lives, the calling thread converts characters as UTF-8 (C.UTF-8),
// whatever the process locale is; libraries that convert text through the
// current locale (libarchive's names) then give and take UTF-8. Without that
// locale nothing changes.
class Utf8ThreadLocale {
public:
    Utf8ThreadLocale();
    ~Utf8ThreadLocale();
    Utf8ThreadLocale(const Utf8ThreadLocale&) = delete;
    Utf8ThreadLocale& operator=(const Utf8ThreadLocale&) = delete;

private:
    locale_t locale_;
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

} // namespace lumora
