/*
 * Checks that an image source given as a qrc: URL or as a :/ path converts to a QIcon that really
 * holds the image, and that a source which does not load still comes back as a QIcon rather than
 * another type.
 */
#include "gui/FilenameToIconConverter.h"

#include <QIcon>

#include <gtest/gtest.h>

namespace {

TEST(FilenameToIconConverter, ResourceUrlsAndPathsBecomeIcons)
{
    Mvvm::Qml::FilenameToIconConverter converter;
    const struct {
        const char* text;
        bool loads;
    } cases[] = {
        {"qrc:/dialogtest/icon.png", true},
        {":/dialogtest/icon.png", true},
        {"qrc:/dialogtest/missing.png", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QVariant value = converter.convert(nullptr, QStringLiteral("icon"), QString::fromLatin1(c.text));
        ASSERT_EQ(value.userType(), qMetaTypeId<QIcon>());
        const QIcon icon = value.value<QIcon>();
        // An icon without an image gives a null pixmap of size 0x0, so the size tells loaded from
        // missing where the type check cannot.
        EXPECT_EQ(icon.pixmap(QSize(6, 4)).size() == QSize(6, 4), c.loads);
    }
}

} // namespace
