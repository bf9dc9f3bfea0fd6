/*
 * Gives tests a Links object that can be created without any real address behind it. It holds no
 * state, and each getter returns a default-made QString, so code under test sees every link as
 * unset until a subclass overrides the getter it is interested in.
 */
#pragma once

#include "feedback/Links.h"

namespace lumora::test {

// Links whose every getter is empty; a test overrides the ones it needs.
class BlankLinks : public Feedback::Links {
public:
    // The empty braces make a null QString, for which both isNull() and isEmpty() are true.
    QString appcastUrl() const override { return {}; }
    QString supportEmail() const override { return {}; }
    QString siteUrl() const override { return {}; }
    QString homePageUrl() const override { return {}; }
    QString helpUrl() const override { return {}; }
    QString thanksPageUrl() const override { return {}; }
    QString feedbackUrl() const override { return {}; }
    QString messagesUrl() const override { return {}; }
    QString newsUrl() const override { return {}; }
    QString twitterUrl() const override { return {}; }
    QString youtubeUrl() const override { return {}; }
    QString redditUrl() const override { return {}; }
    QString reviewUrl() const override { return {}; }
    QString privacyPolicyUrl() const override { return {}; }
    QString siteRootUrl() const override { return {}; }
    QString webRootUrl() const override { return {}; }
    QString brandName() const override { return {}; }
    QString crashReportUrl() const override { return {}; }
    QString crashSettingsUrl() const override { return {}; }
};

} // namespace lumora::test
