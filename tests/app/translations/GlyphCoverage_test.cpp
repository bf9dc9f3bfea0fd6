// Every translated text can be drawn with the installed fonts: Qt's font
// fallback finds a glyph for each of its characters, so no text shows the
// empty boxes of missing glyphs.

#include "CatalogueCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>

#include <gtest/gtest.h>
#include "TestPaths.h"

using lumora::test::readTs;

namespace {

const QString catalogueDir = QString::fromStdString(lumora::test::inSourceTree("app/translations"));

// The characters of `text` that the default font and its fallbacks cannot draw.
QString missingGlyphs(QString text)
{
    text.replace('\n', ' ');
    QTextLayout layout(text, QGuiApplication::font());
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    QString missing;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (quint32 index : run.glyphIndexes()) {
            if (index == 0)
                missing += "?";
        }
    }
    return missing;
}

} // namespace

TEST(GlyphCoverage, TheDrawingCheckSeesAMissingGlyph)
{
    // A private-use character that no installed font draws.
    EXPECT_FALSE(missingGlyphs(QString(QChar(0xE83A))).isEmpty());
    EXPECT_TRUE(missingGlyphs(QStringLiteral("Abc")).isEmpty());
}

TEST(GlyphCoverage, EveryTranslationOfEveryCatalogueCanBeDrawn)
{
    const QFileInfoList files = QDir(catalogueDir).entryInfoList({"*.ts"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    QStringList problems;
    for (const QFileInfo& file : files) {
        for (const auto& message : readTs(file.filePath()).messages) {
            for (const QString& translation : message.translations) {
                if (!missingGlyphs(translation).isEmpty())
                    problems << file.fileName() + ": " + translation;
            }
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}
