#pragma once

#include <QObject>

#include <functional>

namespace Base {

// A command for QML: trigger() runs the handler and announces triggered(),
// but only while the action is enabled.
class Action : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)

public:
    using Handler = std::function<void()>;

    explicit Action(QObject* parent = nullptr);
    explicit Action(Handler handler, QObject* parent = nullptr);

    bool enabled() const;
    void setEnabled(bool value);

signals:
    void enabledChanged();
    void triggered();

public slots:
    void trigger();

private:
    bool m_enabled = true;
    Handler m_handler;
};

} // namespace Base
