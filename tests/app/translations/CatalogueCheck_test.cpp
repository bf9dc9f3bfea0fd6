// Checks every committed translation source against the family and language
// table and against the texts of the sources, as lupdate extracts them.

#include "CatalogueCheck.h"

#include "RunTool.h"
#include "TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>
#include "TestPaths.h"

using lumora::test::catalogueProblems;
using lumora::test::parseTs;
using lumora::test::readTs;
using lumora::test::syncProblems;
using lumora::test::TsCatalogue;

namespace {

// Built during static initialisation, before main runs, so it can't depend on an application
// object.
const QString catalogueDir = QString::fromStdString(lumora::test::inSourceTree("app/translations"));

// These codes serve both as file name suffixes and as the expected "language" attribute. They must
// also match the keys of pluralFormCount: a code spelled differently there falls back to two
// plural forms.
const QStringList languages{"cs", "de", "en", "es", "fi", "fr", "hu", "it", "ja",
                            "ko", "nl", "pl", "pt", "ru", "sv", "tr", "zh", "zh_TW"};
const QStringList families{"vexaPixshrink", "vexa", "Agreement", "Base", "Feedback", "GuiQml", "Quilla", "SoftwareUpdate"};

// The languages a family must be translated into. The other tests walk this table, so a family or
// language added above is checked everywhere at once.
QStringList languagesOf(const QString& family)
{
    QStringList result = languages;
    // The product family has no Finnish catalogue, which makes 17 files for it and 18 for each
    // other family.
    if (family == QLatin1String("vexaPixshrink"))
        result.removeAll("fi");
    return result;
}

QString tsPath(const QString& family, const QString& language)
{
    return catalogueDir + "/" + family + "_" + language + ".ts";
}

// One problem per line, as a std::string because a gtest message can't stream a QString.
std::string joined(const QStringList& problems)
{
    return problems.join('\n').toStdString();
}

// Wraps message elements in a minimal catalogue with the single context "Main", so the keys of its
// messages start with "Main | ". The text goes in as raw XML: a "<" meant as text must be written
// "&lt;".
TsCatalogue fixture(const char* messages, const char* language = "de")
{
    return parseTs(QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"")
                   + language + "\">\n<context>\n<name>Main</name>\n" + messages + "</context>\n</TS>\n");
}

} // namespace

// Compares whole lists, so a missing file fails as well as a stray one.
TEST(CatalogueCheck, EveryFamilyHasExactlyTheLanguagesOfTheTable)
{
    QStringList expected;
    for (const QString& family : families) {
        for (const QString& language : languagesOf(family))
            expected << family + "_" + language + ".ts";
    }
    // Both lists must use the same case-sensitive order. In it "vexaPixshrink_cs.ts" comes before
    // "vexa_cs.ts", because "P" sorts before "_", although the families are listed the other way
    // round.
    expected.sort();
    QStringList committed = QDir(catalogueDir).entryList({"*.ts"}, QDir::Files, QDir::Name);
    EXPECT_EQ(committed, expected);
}

// Problems of all catalogues are gathered first, so one failure shows the complete list.
TEST(CatalogueCheck, EveryCatalogueIsCompletelyTranslated)
{
    QStringList problems;
    for (const QString& family : families) {
        for (const QString& language : languagesOf(family)) {
            // A file that can't be read needs no check of its own: readTs puts the reason in the
            // catalogue's error, which catalogueProblems reports.
            for (const QString& problem : catalogueProblems(readTs(tsPath(family, language)), language))
                problems << family + "_" + language + ": " + problem;
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << joined(problems);
}

// The sources as lupdate sees them now, extracted into a temporary folder by
// the same script that refreshes the committed files.
TEST(CatalogueCheck, EveryCatalogueHoldsExactlyTheTextsOfItsSources)
{
    lumora::test::TempDir dir;
    // The script leaves one file per family here, named without a language, such as "Base.ts".
    const std::string out = (dir / "fresh").string();
    const auto result = lumora::test::runTool(
        {"bash", lumora::test::inSourceTree("scripts/update-translations.sh"), "--fresh", out}, dir);
    // Without the extracted files the comparison below would mean nothing, so the test stops with
    // the script's error output.
    ASSERT_EQ(result.exitCode, 0) << result.err;

    QStringList problems;
    for (const QString& family : families) {
        const TsCatalogue fresh = readTs(QString::fromStdString(out) + "/" + family + ".ts");
        // An unreadable extraction holds no messages, so each committed message would be reported
        // as no longer in the sources. Stopping here shows the real cause instead.
        ASSERT_TRUE(fresh.error.isEmpty()) << family.toStdString() << ": " << fresh.error.toStdString();
        for (const QString& language : languagesOf(family)) {
            // Only keys and the plural flag are compared, so the unfinished state of freshly
            // extracted messages doesn't matter.
            for (const QString& problem : syncProblems(fresh, readTs(tsPath(family, language))))
                problems << family + "_" + language + ": " + problem;
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << joined(problems);
}

// The check itself: each fault in a small catalogue is reported, and a sound
// catalogue gives no report.
TEST(CatalogueCheck, ReportsEachKindOfFault)
{
    struct Case {
        const char* name;
        const char* messages;
        const char* language;
        const char* expected; // part of the one report, or empty for none
    };
    // The XML reader decodes entities before the checks see a text. "&lt;b&gt;" arrives as "<b>"
    // and counts as a tag, and "&amp;amp;" arrives as "&amp;" and counts as an entity, while the
    // source "Open &amp; Save" becomes a bare "&" and counts as nothing. "%L1" is reduced to "%1"
    // and so matches. In the renumbered case {%1, %2} is compared with {%1, %3}. In the plural
    // case without "%n", the form "eine Datei" has an empty set against {%n}.
    const Case cases[] = {
        {"sound", "<message><source>Remove %1</source><translation>%1 entfernen</translation></message>", "de", ""},
        {"unfinished", "<message><source>Open</source><translation type=\"unfinished\">Öffnen</translation></message>",
         "de", "unfinished"},
        {"vanished", "<message><source>Open</source><translation type=\"vanished\">Öffnen</translation></message>",
         "de", "vanished"},
        {"empty", "<message><source>Open</source><translation>  </translation></message>", "de", "empty translation"},
        {"placeholder lost", "<message><source>Remove %1</source><translation>Entfernen</translation></message>",
         "de", "placeholders differ"},
        {"placeholder renumbered", "<message><source>%1 of %2</source><translation>%1 von %3</translation></message>",
         "de", "placeholders differ"},
        {"localised number is the same placeholder",
         "<message><source>%1 files</source><translation>%L1 Dateien</translation></message>", "de", ""},
        {"tag", "<message><source>Open</source><translation>&lt;b&gt;Öffnen&lt;/b&gt;</translation></message>", "de",
         "markup"},
        {"entity", "<message><source>Open &amp; Save</source><translation>Öffnen &amp;amp; Speichern</translation></message>",
         "de", "markup"},
        {"markup kept from the source",
         "<message><source>&lt;b&gt;Open&lt;/b&gt;</source><translation>&lt;b&gt;Öffnen&lt;/b&gt;</translation></message>",
         "de", ""},
        {"less-than sign is no markup", "<message><source>Size &lt; %1</source><translation>Größe &lt; %1</translation></message>",
         "de", ""},
        {"plural form missing",
         "<message numerus=\"yes\"><source>%n file(s)</source><translation><numerusform>%n файл</numerusform>"
         "<numerusform>%n файла</numerusform></translation></message>",
         "ru", "2 plural forms instead of 3"},
        {"plural form without %n",
         "<message numerus=\"yes\"><source>%n file(s)</source><translation><numerusform>eine Datei</numerusform>"
         "<numerusform>%n Dateien</numerusform></translation></message>",
         "de", "placeholders differ"},
        {"one plural form",
         "<message numerus=\"yes\"><source>%n file(s)</source><translation><numerusform>%n 個のファイル</numerusform>"
         "</translation></message>",
         "ja", ""},
    };
    for (const Case& c : cases) {
        // The same code is used for the attribute and as the file's language, so the language
        // check stays quiet and only the case's own fault can be reported.
        const QStringList problems = catalogueProblems(fixture(c.messages, c.language), c.language);
        if (*c.expected == '\0') {
            EXPECT_TRUE(problems.isEmpty()) << c.name << ": " << joined(problems);
        } else {
            // Exactly one report is required, so a fault that also sets off a second check fails.
            // The assertion also guards first() against an empty list, and ends the test without
            // running the later cases.
            ASSERT_EQ(problems.size(), 1) << c.name << ": " << joined(problems);
            EXPECT_TRUE(problems.first().contains(c.expected)) << c.name << ": " << joined(problems);
        }
    }
}

TEST(CatalogueCheck, ReportsALanguageAttributeThatDiffersFromTheFileName)
{
    // lrelease takes the plural rules from the attribute, not from the name.
    const QStringList problems = catalogueProblems(fixture("", "de"), "ru");
    ASSERT_EQ(problems.size(), 1) << joined(problems);
    EXPECT_TRUE(problems.first().contains("declares language")) << joined(problems);
}

// A message is identified by context, source, comment and whether it is plural. A difference in
// any of these appears twice, once as missing and once as gone.
TEST(CatalogueCheck, ReportsMessagesMissingFromACatalogueAndMessagesGoneFromTheSources)
{
    // The keys here are "Main | Open", "Main | Close | window" and "Main | %n file(s) (plural)".
    const TsCatalogue fresh = fixture("<message><source>Open</source><translation type=\"unfinished\"/></message>"
                                      "<message><source>Close</source><comment>window</comment>"
                                      "<translation type=\"unfinished\"/></message>"
                                      "<message numerus=\"yes\"><source>%n file(s)</source>"
                                      "<translation type=\"unfinished\"><numerusform/></translation></message>");
    // Only "Open" has the same key as above: "Close" lacks the comment and "%n file(s)" isn't
    // marked as plural.
    const TsCatalogue catalogue = fixture("<message><source>Open</source><translation>Öffnen</translation></message>"
                                          "<message><source>Close</source><translation>Schließen</translation></message>"
                                          "<message><source>%n file(s)</source><translation>%n Datei(en)</translation>"
                                          "</message>");
    const QStringList problems = syncProblems(fresh, catalogue);
    // The result is sorted as text, so "missing" comes before "not in", and "%n" before "Close"
    // within each group.
    EXPECT_EQ(problems, QStringList({"missing: Main | %n file(s) (plural)", "missing: Main | Close | window",
                                     "not in the sources: Main | %n file(s)", "not in the sources: Main | Close"}))
        << joined(problems);
    // The unfinished entries of the extraction give no report when compared with themselves, since
    // the translation state isn't part of the key.
    EXPECT_TRUE(syncProblems(fresh, fresh).isEmpty());
}

TEST(CatalogueCheck, ReportsAFileThatIsNotWellFormed)
{
    // The input ends with two elements still open. The language attribute was read before that
    // point, so it matches and adds no problem.
    const QStringList problems =
        catalogueProblems(parseTs("<TS version=\"2.1\" language=\"de\"><context><name>Main</name>"), "de");
    ASSERT_FALSE(problems.isEmpty());
    // catalogueProblems lists the parse error ahead of its other findings, so it is the first
    // entry.
    EXPECT_TRUE(problems.first().contains("not well-formed")) << joined(problems);
}
