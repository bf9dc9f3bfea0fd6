#pragma once

#include "app/AdvancedCompressingSettings.h"
#include "app/Main.h"
#include "app/MediaFilter.h"
#include "app/MediaItem.h"
#include "app/Settings.h"
#include "feedback/Advertisement.h"
#include "feedback/Analytics.h"
#include "feedback/Links.h"
#include "feedback/MessageCenter.h"
#include "feedback/NewsCenter.h"
#include "feedback/RunLogger.h"
#include "notification/Center.h"
#include "platform/FakeDesktopNotifications.h"
#include "platform/PlatformServices.h"

#include "../ScriptedEngine.h"
#include "../SettingsStore.h"
#include "AdFeedServer.h"
#include "BlankLinks.h"
#include "LogCapture.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}
QT_END_NAMESPACE

namespace lumora::test {

class TestLinks : public BlankLinks {
public:
    QString siteUrl() const override { return QStringLiteral("https://site.example.org/"); }
    QString helpUrl() const override { return QStringLiteral("https://help.example.org/start"); }
    QString twitterUrl() const override { return QStringLiteral("https://social.example.org/vexa"); }
    QString redditUrl() const override { return QStringLiteral("https://forum.example.org/r/vexa/"); }
    QString youtubeUrl() const override { return QStringLiteral("http://video.example.org/vexa"); }
};

// A main view model in temporary settings, data and home folders, with the
// feedback services it talks to. By default the engine is scripted and holds
// every task back, so items stay compressing until a test releases them.
class MainFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder()));
        // The notification centre mirrors pushes to the desktop; these stay in the process.
        Platform::PlatformServices::setDesktopNotifications(std::make_unique<Platform::FakeDesktopNotifications>());
        Feedback::Analytics::create(nullptr, QStringLiteral("tracking"), QStringLiteral("client"),
            QStringLiteral("LumoraTest"), QStringLiteral("1.0"), 0);
        startAdvertisements();
        Feedback::Links::setInstance(std::make_unique<TestLinks>());
        QDir().mkpath(inputs());
        QDir().mkpath(outputs());
    }

    void TearDown() override
    {
        main.reset();
        Feedback::Advertisement::destroyInstance();
        Feedback::NewsCenter::destroyInstance();
        Feedback::Analytics::destroyInstance();
        // The centre is made once per process: it is emptied, not deleted.
        Notification::Center* centre = Notification::Center::instance();
        centre->setStorage(nullptr);
        centre->clearNotifications(false);
        centre->setUnseenNotificationsCount(0);
    }

    ViewModel::Main& makeMain(bool realEngine = false)
    {
        auto centre = std::make_unique<Feedback::MessageCenter>(nullptr, Feedback::MessageCenter::Params{});
        messageCenter = centre.get();
        std::shared_ptr<lumora::compressor::ApplicationContext> context;
        if (!realEngine) {
            engine = std::make_shared<ScriptedEngine>();
            engine->hold = true;
            engine->writeBytes = 16;
            context = engine;
        }
        main = std::make_unique<ViewModel::Main>(nullptr, nullptr, std::move(centre), context);
        main->settingsViewModel()->setPath(outputs());
        return *main;
    }

    QString dataFolder() const { return QString::fromStdString(data.str()); }
    QString inputs() const { return QString::fromStdString(files.str()) + "/in"; }
    QString outputs() const { return QString::fromStdString(files.str()) + "/out"; }

    // A noisy picture, so that compression has something to save.
    static QImage picture(int seed)
    {
        QImage image(48, 40, QImage::Format_RGB32);
        quint32 state = 2654435761u * static_cast<quint32>(seed + 1);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                state = state * 1664525u + 1013904223u;
                image.setPixel(x, y, 0xff000000u | (state >> 8));
            }
        return image;
    }
    // Writes a PNG at the path under the inputs, making its folders.
    QString writeImage(const QString& relative, int seed = 0, const char* format = "PNG") const
    {
        const QString path = inputs() + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(picture(seed).save(path, format)) << path.toStdString();
        return path;
    }
    QString writeBytes(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = inputs() + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString makeFifo(const QString& relative) const
    {
        const QString path = inputs() + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }

    static QByteArray hash(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    }

    // The listed items, index 0 the newest.
    QList<QSharedPointer<ViewModel::MediaItem>> items() const
    {
        QList<QSharedPointer<ViewModel::MediaItem>> result;
        for (int i = 0; i < main->itemList().count(); ++i)
            result << main->itemList().at<ViewModel::MediaItem>(i);
        return result;
    }
    QStringList inputPaths() const
    {
        QStringList paths;
        for (const auto& item : items())
            paths << item->inputFilePath();
        return paths;
    }

    // The labels of the "Compression"/"Add" events, oldest first.
    QStringList addLabels() const
    {
        static const std::string prefix = "event category=Compression action=Add label=";
        QStringList labels;
        for (const auto& record : log.records()) {
            if (record.message.rfind(prefix, 0) != 0)
                continue;
            const std::string rest = record.message.substr(prefix.size());
            labels << QString::fromStdString(rest.substr(0, rest.find(" value=")));
        }
        return labels;
    }
    // The advertisement service over a served feed, loaded and with its banner
    // cached, from the third run on and with a clock that moves 31 s at each
    // throttled request: every request the view model makes emits one ad at once.
    void startAdvertisements()
    {
        QSettings().setValue(QStringLiteral("Notification/runCount"), 3);
        Feedback::RunLogger::forgetRunCountForTesting();
        ASSERT_EQ(Feedback::RunLogger::runCount(), 3);
        auto* service = Feedback::Advertisement::create(
            &ads.context, QStringLiteral("LumoraTest"), QStringLiteral("1.0"), ads.feedUrl());
        int loaded = 0;
        int shown = 0;
        const auto onLoaded = QObject::connect(service, &Feedback::Advertisement::initialized, [&] { ++loaded; });
        const auto onShown = QObject::connect(service, &Feedback::Advertisement::retreived, [&] { ++shown; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded == 1; }, 10000));
        service->retreiveIgnoringRestrictions();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown == 1; }, 10000));
        QObject::disconnect(onLoaded);
        QObject::disconnect(onShown);
        service->setClock([this] { return clock = clock.addSecs(31); });
        QObject::connect(service, &Feedback::Advertisement::retreived, [this](const Feedback::Ad& ad) { shownAds << ad.id; });
    }
    // The advertisements the view model's requests brought, oldest first.
    int retreiveCount() const { return shownAds.size(); }

    // Serves events until the condition holds, at most timeoutMs.
    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    static bool isFinal(const QSharedPointer<ViewModel::MediaItem>& item)
    {
        return item->state() != ViewModel::MediaItem::InitState
            && item->state() != ViewModel::MediaItem::CompressState;
    }
    bool waitAllFinal()
    {
        return waitUntil([this] {
            for (const auto& item : items())
                if (!isFinal(item))
                    return false;
            return true;
        });
    }
    // Waits until the scripted engine holds count tasks.
    bool waitHeld(std::size_t count)
    {
        return waitUntil([this, count] { return engine->heldCompletions.size() >= count; });
    }

    SettingsStore store;
    // A named context first: a request of the empty context gets "ad-1".
    AdFeedServer ads{{AdRotation{"ad-named", "https://ads.example.org/named", "Named", "/banner.png", "named"},
        AdRotation{}}};
    QDateTime clock = QDateTime(QDate(2026, 1, 5), QTime(12, 0));
    QStringList shownAds;
    TempDir data;
    TempDir files;
    LogCapture log;
    std::shared_ptr<ScriptedEngine> engine;
    Feedback::MessageCenter* messageCenter = nullptr;
    std::unique_ptr<ViewModel::Main> main;
};

} // namespace lumora::test
