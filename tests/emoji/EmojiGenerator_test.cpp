// The committed emoji table data and matcher are what the generator makes now.
#include "TempDir.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include "TestPaths.h"

namespace {

// Runs the Python table generator as a separate process and compares its output with the committed
// sources, then checks that it refuses an input with one record removed. Output goes to a
// temporary directory, so the source tree is only read.
const QString kSourceDir = QString::fromStdString(lumora::test::sourceRoot());
const QString kGenerator = kSourceDir + QStringLiteral("/emoji/tools/generate_emoji_tables.py");
const QString kInput = kSourceDir + QStringLiteral("/emoji/tools/emoji_base_records.txt");
const char *const kGeneratedFiles[] = {"EmojiTableData.cpp", "EmojiMatcher.cpp"};

struct GeneratorRun
{
    int exitCode;
    QString errors;
};

// The exit code is -1 if the process did not start, ran past two minutes or crashed, so 0 means
// that it ended normally.
GeneratorRun runGenerator(const QString &input, const QString &outDir)
{
    QProcess process;
    process.start(QStringLiteral(LUMORA_PYTHON3),
                  {kGenerator, QStringLiteral("--input"), input, QStringLiteral("--out-dir"), outDir});
    if (!process.waitForFinished(120000))
        return {-1, QStringLiteral("generator did not finish: ") + process.errorString()};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// A file that can't be opened gives the same empty array as an empty file, so callers must check
// for emptiness where that matters.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

TEST(EmojiGenerator, CommittedOutputEqualsWhatTheGeneratorMakesNow)
{
    lumora::test::TempDir dir;
    const QString outDir = QString::fromStdString(dir.str());
    const GeneratorRun run = runGenerator(kInput, outDir);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    for (const char *name : kGeneratedFiles) {
        const QByteArray committed = readAll(kSourceDir + "/emoji/" + name);
        ASSERT_FALSE(committed.isEmpty()) << name;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole files.
        EXPECT_TRUE(readAll(outDir + "/" + name) == committed) << name << " differs from a fresh run";
    }
}

TEST(EmojiGenerator, RejectsAnInputThatLosesABaseRecord)
{
    lumora::test::TempDir dir;
    const QString outDir = QString::fromStdString(dir.str());
    QByteArray input = readAll(kInput);
    const QByteArray line = "\n1F34F\n"; // green apple
    // Without a match the replacement would do nothing and the generator would get a valid input.
    ASSERT_TRUE(input.contains(line));
    // One line break stays, so the neighbouring lines don't run together.
    input.replace(line, "\n");
    const QString editedInput = outDir + "/edited.txt";
    ASSERT_TRUE(writeAll(editedInput, input));

    const GeneratorRun run = runGenerator(editedInput, outDir);
    EXPECT_NE(run.exitCode, 0);
    // A failed start also gives a non-zero code; this prefix shows that the generator itself
    // refused the input.
    EXPECT_TRUE(run.errors.contains(QStringLiteral("generate_emoji_tables:"))) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(outDir + "/EmojiMatcher.cpp"));
}
