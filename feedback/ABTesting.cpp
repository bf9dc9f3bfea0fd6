#include "feedback/ABTesting.h"

#include "feedback/FeedbackChannel.h"

#include "base/Logger.h"
#include "base/SafeSingletonImpl.h"
#include "base/StoredSettings.h"

#include <random>

template class Base::SafeSingletonWithArgs<Feedback::ABTesting>;

namespace Feedback {

namespace {
const QString idKey = QStringLiteral("AB Tesing/id");
const QString versionKey = QStringLiteral("AB Tesing/Version");

// The stored id as written: a whole number in the range of ids.
boost::optional<std::uint32_t> storedId(const QVariant& stored)
{
    bool isNumber = false;
    const uint id = stored.toString().toUInt(&isNumber);
    if (!isNumber)
        return boost::none;
    return static_cast<std::uint32_t>(id);
}
} // namespace

ABTesting::ABTesting(boost::optional<std::uint32_t> forcedId)
{
    if (forcedId) {
        id_ = *forcedId;
        return;
    }
    // Settings that cannot be read may hold an id already: a new one would
    // move the installation to other variants. It takes part in no
    // experiment this run.
    Base::StoredSettings settings;
    if (!settings.readable())
        return;
    if (*settings.contains(versionKey) && *settings.contains(idKey)) {
        // An id that cannot be read does not say which variants the
        // installation had: it takes part in no experiment, and the id stays.
        const QVariant stored = *settings.value(idKey);
        id_ = storedId(stored);
        if (!id_) {
            Base::Logger<FeedbackChannel, ABTesting>().warning(
                "no experiment variants: the stored id \"", stored.toString(),
                "\" is not a whole number from 0 to 4294967295");
            return;
        }
    } else {
        // An id that does not reach the file is drawn again at the next
        // start, and the variants change from run to run: no experiment.
        std::random_device device;
        std::mt19937 generator(device());
        const auto drawn = static_cast<std::uint32_t>(generator());
        if (!settings.setValue(idKey, drawn)) {
            Base::Logger<FeedbackChannel, ABTesting>().warning(
                "no experiment variants: a new id cannot be written to the settings");
            return;
        }
        id_ = drawn;
    }
    settings.setValue(versionKey, 1);
}

bool ABTesting::addExperiment(const QString& name, const QList<Variant>& variants)
{
    ABTesting* self = instance();
    if (!self || variants.isEmpty())
        return false;
    // A negative share would put a bound outside the id range.
    int sum = 0;
    for (const Variant& variant : variants) {
        if (variant.percent < 0 || variant.percent > 100)
            return false;
        sum += variant.percent;
    }
    if (sum != 100)
        return false;
    self->experiments_.insert(name, variants);
    return true;
}

int ABTesting::variantIndex(const QString& name)
{
    const ABTesting* self = instance();
    if (!self || !self->id_)
        return -1;
    const auto found = self->experiments_.constFind(name);
    if (found == self->experiments_.constEnd())
        return -1;
    const QList<Variant>& variants = *found;
    std::uint32_t lower = 0;
    for (int i = 0; i < variants.size(); ++i) {
        // A bound shared by two neighbours belongs to the first of them.
        const std::uint32_t upper = i == variants.size() - 1
            ? 4294967295u
            : static_cast<std::uint32_t>(variants.at(i).percent / 100.0 * 4294967295.0 + lower);
        if (lower <= *self->id_ && *self->id_ <= upper)
            return i;
        lower = upper;
    }
    return -1;
}

QString ABTesting::variantName(const QString& name)
{
    const int index = variantIndex(name);
    return index < 0 ? QString() : instance()->experiments_.value(name).at(index).name;
}

void ABTesting::removeExperiment(const QString& name)
{
    if (ABTesting* self = instance())
        self->experiments_.remove(name);
}

} // namespace Feedback
