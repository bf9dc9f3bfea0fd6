/*
 * Checks that announcing a property change gives a connected listener one argument object, and
 * that the announcement does not also raise the separate update request signal.
 */
#include "base/NotifyObject.h"

#include <gtest/gtest.h>

#include <vector>

using Base::PropertyChangedSignalArgs;

namespace {

// The using-declaration makes the inherited notifyPropertyChanged public here, so the test can
// call it from outside.
class Announcer : public Base::NotifyObject {
public:
    using Base::NotifyObject::notifyPropertyChanged;
};

TEST(NotifyObject, AnnouncesOneChangeWithSenderNameAndBothValues)
{
    Announcer object;
    std::vector<PropertyChangedSignalArgs> received;
    QObject::connect(&object, &Base::NotifyObject::propertyChanged,
                     [&](const PropertyChangedSignalArgs& args) { received.push_back(args); });
    int updates = 0;
    QObject::connect(&object, &Base::NotifyObject::updateRequested, [&] { ++updates; });

    object.notifyPropertyChanged("size", 1, 2);

    // ASSERT stops the test on a wrong count, since received[0] on an empty vector would be
    // undefined.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].sender(), &object);
    EXPECT_EQ(received[0].propertyName(), "size");
    EXPECT_EQ(received[0].oldValue(), QVariant(1));
    EXPECT_EQ(received[0].newValue(), QVariant(2));
    EXPECT_EQ(updates, 0);
}

} // namespace
