/*
 * Gives the calling thread C.UTF-8 character handling until destruction on that same thread;
 * without that locale, nothing changes.
 */
#include "lumora/Utf8ThreadLocale.h"

namespace lumora {

Utf8ThreadLocale::Utf8ThreadLocale()
    : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr)))
{
    if (locale_)
        previous_ = ::uselocale(locale_);
}

Utf8ThreadLocale::~Utf8ThreadLocale()
{
    if (locale_) {
        ::uselocale(previous_);
        ::freelocale(locale_);
    }
}

} // namespace lumora
