#pragma once

#include <QSortFilterProxyModel>
#include <QString>

namespace ViewModel {

// The main list as QML shows it: rows whose item title contains the phrase,
// ignoring case; every row while the phrase is empty. It does not sort.
class MediaFilter : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(QString filterPhrase READ filterPhrase WRITE setFilterPhrase NOTIFY filterPhraseChanged)

public:
    explicit MediaFilter(QObject* parent = nullptr);
    ~MediaFilter() override;

    QString filterPhrase() const;
    // An equal phrase changes nothing; another one is stored, announced and
    // applied.
    void setFilterPhrase(const QString& phrase);

signals:
    void filterPhraseChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString filterPhrase_;
};

} // namespace ViewModel

Q_DECLARE_METATYPE(ViewModel::MediaFilter*)
