#pragma once

// While one lives, the picture decoders started are a stand-in
// (answer_holding_decoder.py) with the real decoder behind it, whose answers
// it holds back: each for a while, and those for one file for ever or until
// a release file is made.

#include "TempDir.h"
#include "TestPaths.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <chrono>

namespace lumora::test {

class AnswerHoldingDecoder {
public:
    // With releaseFile, heldFile's answers wait until that file is made;
    // releaseFile + ".held" is made once one waits.
    explicit AnswerHoldingDecoder(std::chrono::milliseconds delay, const QString& heldFile = QString(),
        const QString& releaseFile = QString())
        : savedPath_(qgetenv("PICTURE_DECODER_PATH"))
    {
        const QString folder = QString::fromStdString(folder_.str());
        QFile::link(QString::fromStdString(inSourceTree("tests/support/answer_holding_decoder.py")),
            folder + QStringLiteral("/picture_decoder"));
        qputenv("LUMORA_TEST_REAL_DECODER", savedPath_ + "/picture_decoder");
        qputenv("LUMORA_TEST_ANSWER_DELAY_MS", QByteArray::number(static_cast<qlonglong>(delay.count())));
        qputenv("LUMORA_TEST_HOLD_PATH",
            heldFile.isEmpty() ? QByteArray() : QFile::encodeName(QFileInfo(heldFile).canonicalFilePath()));
        qputenv("LUMORA_TEST_RELEASE_PATH", QFile::encodeName(releaseFile));
        qputenv("PICTURE_DECODER_PATH", QFile::encodeName(folder));
    }
    // Decoders started before go on as they are.
    ~AnswerHoldingDecoder()
    {
        qputenv("PICTURE_DECODER_PATH", savedPath_);
        qunsetenv("LUMORA_TEST_REAL_DECODER");
        qunsetenv("LUMORA_TEST_ANSWER_DELAY_MS");
        qunsetenv("LUMORA_TEST_HOLD_PATH");
        qunsetenv("LUMORA_TEST_RELEASE_PATH");
    }
    AnswerHoldingDecoder(const AnswerHoldingDecoder&) = delete;
    AnswerHoldingDecoder& operator=(const AnswerHoldingDecoder&) = delete;

private:
    QByteArray savedPath_;
    TempDir folder_;
};

} // namespace lumora::test
