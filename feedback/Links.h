#pragma once

#include <QString>

#include <memory>

namespace Feedback {

// The maker's fixed addresses and names. The product installs one
// implementation at start-up; every feature reads it through instance().
class Links {
public:
    virtual QString appcastUrl() const = 0;
    virtual QString supportEmail() const = 0;
    virtual QString siteUrl() const = 0;
    virtual QString homePageUrl() const = 0;
    virtual QString helpUrl() const = 0;
    virtual QString thanksPageUrl() const = 0;
    virtual QString feedbackUrl() const = 0;
    virtual QString messagesUrl() const = 0;
    virtual QString newsUrl() const = 0;
    virtual QString twitterUrl() const = 0;
    virtual QString youtubeUrl() const = 0;
    virtual QString redditUrl() const = 0;
    virtual QString reviewUrl() const = 0;
    virtual QString privacyPolicyUrl() const = 0;
    virtual QString siteRootUrl() const = 0;
    virtual QString webRootUrl() const = 0;
    virtual QString brandName() const = 0;
    virtual QString crashReportUrl() const = 0;
    virtual QString crashSettingsUrl() const = 0;
    virtual ~Links();

    // The installed implementation, or null before the first setInstance.
    static Links* instance();
    // Takes ownership of links, installs it and then deletes the one
    // installed before. The last one installed is deleted at process exit.
    static void setInstance(std::unique_ptr<Links> links);
};

} // namespace Feedback
