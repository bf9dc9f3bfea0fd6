#include "feedback/NewsId.h"

namespace Feedback {

namespace {

const char* const textKeyPrefix = "text:";

// True when the text reads back from the UUID as it stands, braced or not.
bool isWholeUuid(const QString& text, const QUuid& uuid)
{
    return text.compare(uuid.toString(QUuid::WithBraces), Qt::CaseInsensitive) == 0
        || text.compare(uuid.toString(QUuid::WithoutBraces), Qt::CaseInsensitive) == 0;
}

} // namespace

NewsId::NewsId(const QString& text)
    : text_(text)
{
    const QUuid uuid = QUuid::fromString(text);
    if (isWholeUuid(text, uuid)) {
        uuid_ = uuid;
        isUuid_ = true;
    }
}

NewsId::NewsId(const QUuid& uuid)
    : text_(uuid.toString())
    , uuid_(uuid)
    , isUuid_(true)
{
}

std::string NewsId::key() const
{
    if (isUuid_)
        return uuid_.toString().toStdString();
    return textKeyPrefix + text_.toStdString();
}

QString NewsId::label() const
{
    return isUuid_ ? uuid_.toString(QUuid::WithoutBraces) : text_;
}

} // namespace Feedback
