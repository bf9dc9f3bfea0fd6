#pragma once

#include <QString>
#include <QUuid>

#include <string>

namespace Feedback {

// A news story's id as the feed gives it. Only an id whose whole text is a
// UUID (36 characters, or 38 in braces, in any letter case) is that UUID;
// QUuid::fromString alone would take a UUID followed by more text for the
// UUID, and any other text for the null UUID.
class NewsId {
public:
    NewsId() = default;
    explicit NewsId(const QString& text);
    explicit NewsId(const QUuid& uuid);

    bool isUuid() const { return isUuid_; }
    // The null UUID for an id that is not a UUID.
    QUuid uuid() const { return uuid_; }
    // The key of the story's stored state: a UUID's braced lower-case text,
    // which rows written before other ids were kept use, or "text:" and the
    // id's own text, which no braced key can equal.
    std::string key() const;
    // The id in analytics events: a UUID without braces, else its own text.
    QString label() const;

    bool operator==(const NewsId& other) const { return key() == other.key(); }
    bool operator!=(const NewsId& other) const { return !(*this == other); }

private:
    QString text_;
    QUuid uuid_;
    bool isUuid_ = false;
};

} // namespace Feedback
