#include "feedback/ABTesting.h"

#include "base/SafeSingletonImpl.h"

#include <QSettings>

#include <random>

template class Base::SafeSingletonWithArgs<Feedback::ABTesting>;

namespace Feedback {

namespace {
const QString idKey = QStringLiteral("AB Tesing/id");
const QString versionKey = QStringLiteral("AB Tesing/Version");
} // namespace

ABTesting::ABTesting(boost::optional<std::uint32_t> forcedId)
{
    if (forcedId) {
        id_ = *forcedId;
        return;
    }
    QSettings settings;
    if (settings.contains(versionKey) && settings.contains(idKey)) {
        id_ = settings.value(idKey).toUInt();
    } else {
        std::random_device device;
        std::mt19937 generator(device());
        id_ = static_cast<std::uint32_t>(generator());
        settings.setValue(idKey, id_);
    }
    settings.setValue(versionKey, 1);
}

} // namespace Feedback
