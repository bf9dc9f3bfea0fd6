#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>

// Pushes notifications into the centre for the QML tests, attaches a store
// on a file of this run and reads its table back with the sqlite3 tool.
class NotificationFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(int handlerRuns READ handlerRuns NOTIFY handlerRunsChanged)

public:
    explicit NotificationFixture(const QString& databasePath, QObject* parent = nullptr);

    // One notification made with a record: ageSeconds before now, with as
    // many buttons as titles given; a button's handler counts its runs.
    Q_INVOKABLE QObject* push(int kind, const QString& title, const QString& description,
        const QStringList& buttons = {}, int ageSeconds = 0, bool pin = true, int displayTime = 10,
        bool user = true);
    // Empties the centre's list and its table.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void attachStorage();
    Q_INVOKABLE QStringList storedTitles() const;
    Q_INVOKABLE bool isMetaTypeKnown(const QString& name) const;

    int handlerRuns() const { return handlerRuns_; }

signals:
    void handlerRunsChanged();

private:
    std::string databasePath_;
    int handlerRuns_ = 0;
};
