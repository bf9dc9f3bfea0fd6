#pragma once

#include "base/Action.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Notification {

// One button of a notification. Triggering its Base::Action runs the handler
// and then announces actionTriggered(); the owning notification closes when
// closeAfterTrigger() says so.
class Action : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(Base::Action* action READ action CONSTANT)

public:
    template <class Handler, class = std::enable_if_t<std::is_invocable_v<Handler&>>>
    Action(const QString& title, Handler handler, bool closeAfterTrigger)
        : title_(title),
          action_(std::make_unique<Base::Action>(Base::Action::Handler(std::move(handler)))),
          closeAfterTrigger_([closeAfterTrigger] { return closeAfterTrigger; })
    {
        connectAction();
    }
    // A link button: opens the address, decorated with the maker's URL
    // parameters, in the desktop's browser. Only http and https addresses open.
    Action(const QString& title, const QString& url, bool closeAfterTrigger);
    ~Action() override;

    QString title() const;
    Base::Action* action() const;
    bool closeAfterTrigger() const;

signals:
    void actionTriggered();

private:
    void connectAction();

    QString title_;
    std::unique_ptr<Base::Action> action_;
    std::function<bool()> closeAfterTrigger_;
};

} // namespace Notification
