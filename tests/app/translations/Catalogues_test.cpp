/*
 * Checks the compiled catalogues built into the program's resources: the exact set of files, that
 * each one loads, and a few English texts. The tests get at the files through bundleFiles, which
 * initialises the resource on its first call, so a test must call it before opening a
 * ":/translation" path.
 */
#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <gtest/gtest.h>

// Resource initialisers are declared in the global namespace.
static void initResources()
{
    Q_INIT_RESOURCE(translations);
}

namespace {

const QStringList languages{"cs", "de", "en", "es", "fi", "fr", "hu", "it", "ja",
                            "ko", "nl", "pl", "pt", "ru", "sv", "tr", "zh", "zh_TW"};
const QStringList families{"vexa", "Agreement", "Base", "Feedback", "GuiQml", "Quilla", "SoftwareUpdate"};
const QString prefixFamily = QStringLiteral("vexaPixshrink");

QStringList bundleFiles()
{
    static const bool loaded = [] {
        initResources();
        return true;
    }();
    Q_UNUSED(loaded);
    return QDir(QStringLiteral(":/translation")).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(Catalogues, EveryFamilyInEveryLanguageAndThePrefixFamilyWithoutFinnish)
{
    QStringList expected;
    for (const QString& family : families) {
        for (const QString& language : languages)
            expected << family + "_" + language + ".qm";
    }
    for (const QString& language : languages) {
        if (language != "fi")
            expected << prefixFamily + "_" + language + ".qm";
    }
    expected.sort();
    // Seven families in 18 languages give 126 files, and the prefix family without Finnish adds
    // 17. The fixed number catches an accidental change to the tables above, which the list
    // comparison alone would follow.
    EXPECT_EQ(expected.size(), 143);
    EXPECT_EQ(bundleFiles(), expected);
}

TEST(Catalogues, EveryCatalogueLoads)
{
    for (const QString& file : bundleFiles()) {
        QTranslator translator;
        EXPECT_TRUE(translator.load(file, QStringLiteral(":/translation"))) << file.toStdString();
    }
}

TEST(Catalogues, EnglishBaseCarriesSingularAndPlural)
{
    // Called only to initialise the resource, so that this test also works when run on its own.
    bundleFiles();
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/translation/Base_en.qm")));
    EXPECT_EQ(translator.translate("QCoreApplication", "%n day(s) ago", nullptr, 1), "%n day ago");
    EXPECT_EQ(translator.translate("QCoreApplication", "%n day(s) ago", nullptr, 3), "%n days ago");
    EXPECT_EQ(translator.translate("QCoreApplication", "%1 km"), "%1 km");
    QTranslator gui;
    ASSERT_TRUE(gui.load(QStringLiteral(":/translation/GuiQml_en.qm")));
    EXPECT_EQ(gui.translate("Gui::Translator", "System", "language"), "System");
}
