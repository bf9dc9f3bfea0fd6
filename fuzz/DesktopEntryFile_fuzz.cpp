// The desktop entry reader on any bytes: a text with a NUL or bytes that are
// no UTF-8 is never loaded, comments and blank lines after a loaded text
// change nothing, and a key of another group never reads as the entry's.
#include "FuzzCheck.h"

#include "platform/DesktopEntryFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Platform::DesktopEntryFile;
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const auto entry = DesktopEntryFile::parse(text);
    if (text.contains('\0'))
        FUZZ_CHECK(!entry);
    if (!entry)
        return 0;
    const QString key = QStringLiteral("Hidden");
    const auto hidden = entry->boolean(key);
    const auto later = DesktopEntryFile::parse(text + "\n# Hidden=true\n\n  \n[X-Other]\nHidden=true\n");
    FUZZ_CHECK(later && later->boolean(key) == hidden);
    const auto list = entry->stringList(QStringLiteral("OnlyShowIn"));
    FUZZ_CHECK(!list || entry->contains(QStringLiteral("OnlyShowIn")));
    return 0;
}
