/*
 * Registers the feedback value types with Qt's meta-type system under their qualified names,
 * through a routine handed to Base::addPreRoutineOnce; the anchor argument is returned unchanged.
 */
#include "feedback/MetaTypes.h"

#include "base/PreRoutine.h"
#include "feedback/Ad.h"
#include "feedback/Message.h"
#include "feedback/MessageAction.h"

namespace Feedback {

void registerMetaTypes()
{
    qRegisterMetaType<Ad>("Feedback::Ad");
    qRegisterMetaType<MessageAction>("Feedback::MessageAction");
    qRegisterMetaType<Message>("Feedback::Message");
}

const void* registerMetaTypesPreRoutine(const void* anchor)
{
    static std::atomic_bool installed{false};
    Base::addPreRoutineOnce(installed, &registerMetaTypes);
    return anchor;
}

} // namespace Feedback
