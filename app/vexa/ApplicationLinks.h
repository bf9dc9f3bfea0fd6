#pragma once

#include "feedback/Links.h"

namespace Vexa {

// The links that every product of the family shares. A product fills the
// rest, and the two operations added here.
class ApplicationLinks : public virtual Feedback::Links {
public:
    QString supportEmail() const override;
    QString siteUrl() const override;
    QString homePageUrl() const override;
    QString thanksPageUrl() const override;
    QString feedbackUrl() const override;
    QString twitterUrl() const override;
    QString youtubeUrl() const override;
    QString redditUrl() const override;
    QString reviewUrl() const override;
    QString privacyPolicyUrl() const override;
    QString siteRootUrl() const override;
    QString webRootUrl() const override;
    QString brandName() const override;

    virtual QString helpCenterUrl() const = 0;
    virtual QString advertisementUrl() const = 0;

    // The installed links when they are the family's, else null.
    static ApplicationLinks* instance();

protected:
    // "https://" followed by host and path.
    static QString https(const char* host, const char* path = "");
    // The address with the URL parameters and the user's locale appended.
    static QString decorated(const QString& address);
};

} // namespace Vexa
