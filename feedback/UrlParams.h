#pragma once

#include "base/SafeSingleton.h"

#include <QObject>
#include <QString>

namespace Feedback {

// The query parameters that every page address of the maker carries: the
// product's source tag, the affiliate and optionally the user's language.
class UrlParams : public Base::SafeSingletonWithArgs<UrlParams> {
    Q_OBJECT
public:
    enum Option {
        LocaleOption = 1,
        DownloadOption = 2,
    };
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)

    // An empty locale takes the system locale's name.
    UrlParams(QString source, QString locale, QString affiliateId);
    ~UrlParams() override;

    // The address with the parameters added to its query, before any
    // fragment; a parameter the query already names is not added. Every
    // value is percent-encoded. An address QUrl cannot read comes back
    // unchanged; empty while no instance is alive.
    Q_INVOKABLE static QString addParams(const QString& url, Feedback::UrlParams::Options options);
    Q_INVOKABLE static QString addParams(const QString& url);

    QString source() const { return source_; }
    QString locale() const { return locale_; }
    QString affiliateId() const { return affiliateId_; }

    // The locale tag of a locale name: "de_DE" gives "de", "zh_TW" "zh-TW".
    static QString localeTag(const QString& name);

private:
    QString decorate(const QString& url, Options options) const;

    QString source_;
    QString locale_;
    QString affiliateId_;
};

// The affiliate id the installer left in the setting "Analytics/affiliateId",
// read on the first call only; empty when unset or when the settings cannot
// be read.
QString affiliateId();

} // namespace Feedback

Q_DECLARE_OPERATORS_FOR_FLAGS(Feedback::UrlParams::Options)
