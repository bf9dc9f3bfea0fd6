#pragma once

#include "base/SafeSingleton.h"

#include <boost/optional.hpp>

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

namespace Feedback {

// Gives the installation a fixed random 32-bit id, drawn on the first run and
// kept in the settings ("AB Tesing/id", with "AB Tesing/Version" = 1), and
// splits the id space among the variants of named experiments.
class ABTesting : public Base::SafeSingletonWithArgs<ABTesting> {
public:
    struct Variant {
        QString name;
        int percent = 0;
    };

    // With a forced id nothing is read or written.
    explicit ABTesting(boost::optional<std::uint32_t> forcedId = boost::none);

    // None when the settings could not be read, or a new id could not be
    // written to them: then no variant is chosen.
    boost::optional<std::uint32_t> id() const { return id_; }

    // Registers or replaces an experiment; false, changing nothing, when the
    // list is empty, a percentage is outside 0..100 or they do not add up to 100.
    static bool addExperiment(const QString& name, const QList<Variant>& variants);
    // The installation's variant of the experiment; -1 or "" when it is not
    // registered, the installation has no id or no instance lives.
    static int variantIndex(const QString& name);
    static QString variantName(const QString& name);
    static void removeExperiment(const QString& name);

private:
    boost::optional<std::uint32_t> id_;
    QHash<QString, QList<Variant>> experiments_;
};

} // namespace Feedback
