#pragma once

#include <QChar>

namespace Emoji {

// Position and best match of one Emoji::match call. After every unit of a key,
// one U+FE0F of the input is taken along.
class MatchCursor
{
public:
    MatchCursor(const QChar *begin, const QChar *end)
        : begin_(begin)
        , position_(begin)
        , end_(end)
    {}

    // The unit at the position, or -1 at the end of the input.
    int next() const { return position_ == end_ ? -1 : position_->unicode(); }

    void advance()
    {
        ++position_;
        if (position_ != end_ && position_->unicode() == kVariationSelector16)
            ++position_;
    }

    void accept(int record)
    {
        best_ = record;
        bestLength_ = int(position_ - begin_);
    }

    int finish(int *length) const
    {
        if (best_ != 0 && length)
            *length = bestLength_;
        return best_;
    }

private:
    static constexpr ushort kVariationSelector16 = 0xFE0F;

    const QChar *begin_;
    const QChar *position_;
    const QChar *end_;
    int best_ = 0;
    int bestLength_ = 0;
};

} // namespace Emoji
