#include "notification/Action.h"

namespace Notification {

Action::~Action() = default;

QString Action::title() const
{
    return title_;
}

Base::Action* Action::action() const
{
    return action_.get();
}

bool Action::closeAfterTrigger() const
{
    return closeAfterTrigger_();
}

void Action::connectAction()
{
    connect(action_.get(), &Base::Action::triggered, this, &Action::actionTriggered);
}

} // namespace Notification
