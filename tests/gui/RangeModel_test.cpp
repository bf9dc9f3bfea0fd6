/*
 * Tests a two-ended range selection and a single-value slider, both of which ignore writes that
 * lie within a tolerance of the current value. The range model stores what was written and rounds
 * on reading, so its comparisons can disagree with what a caller sees. The logs record signal
 * names in order, which shows both the sequence of updates and the cases that must stay silent.
 * Limits differ between setters: some writes are clamped, others are stored as they are.
 */
#include "gui/RangeModel.h"
#include "gui/SliderModel.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Gui::RangeModel;
using Gui::SliderModel;

namespace {

using Names = std::vector<std::string>;

struct RangeLog {
    // Connections end with context when the log is destroyed. The log can't be copied or moved,
    // since its lambdas point to it.
    explicit RangeLog(RangeModel& model)
    {
        QObject::connect(&model, &RangeModel::leftValueChanged, &context, [this] { entries.push_back("left"); });
        QObject::connect(&model, &RangeModel::rightValueChanged, &context, [this] { entries.push_back("right"); });
        QObject::connect(&model, &RangeModel::setChanged, &context, [this] { entries.push_back("set"); });
    }
    QObject context;
    Names entries;
};

struct SliderLog {
    explicit SliderLog(SliderModel& model)
    {
        QObject::connect(&model, &SliderModel::minChanged, &context, [this] { entries.push_back("min"); });
        QObject::connect(&model, &SliderModel::maxChanged, &context, [this] { entries.push_back("max"); });
        QObject::connect(&model, &SliderModel::valueChanged, &context, [this] { entries.push_back("value"); });
    }
    QObject context;
    Names entries;
};

} // namespace

TEST(RangeModel, StartsWithTheFullRange)
{
    // The last two arguments are maxDefined and doublePermitted, as the property checks below
    // show.
    RangeModel model(0, 100, true, false);
    EXPECT_EQ(model.leftValue(), 0);
    EXPECT_EQ(model.rightValue(), 100);
    EXPECT_FALSE(model.isSet());
    EXPECT_FALSE(model.property("set").toBool());
    EXPECT_TRUE(model.property("maxDefined").toBool());
    EXPECT_FALSE(model.property("doublePermitted").toBool());
}

TEST(RangeModel, LeftValueWriteTable)
{
    struct Case {
        const char* name;
        bool fractions;
        double start;
        double written;
        double reads;
        Names expected;
        bool set;
    };
    // The tolerance is 0.1 for whole numbers and 0.001 with fractions, and a difference must reach
    // it to count. A whole-number left end reads rounded down, 12.9 as 12, while fractions round
    // to two decimals, 12.347 as 12.35. That is why 0.1 reads as 0 yet leaves the model set.
    // Values below min are clamped, but the left end may pass the right one.
    const std::vector<Case> cases{
        {"within whole tolerance", false, 0, 0.05, 0, {}, false},
        {"a tenth, read down", false, 0, 0.1, 0, {"left", "set"}, true},
        {"whole numbers read down", false, 0, 12.9, 12, {"left", "set"}, true},
        {"within fraction tolerance", true, 0, 0.0005, 0, {}, false},
        {"two decimals", true, 0, 12.347, 12.35, {"left", "set"}, true},
        {"below min clamps and emits", false, 10, -5, 0, {"left", "set"}, false},
        {"below min from min stays silent", false, 0, -0.05, 0, {}, false},
        {"beyond right end is not limited", false, 0, 120, 120, {"left", "set"}, true},
    };
    for (const Case& c : cases) {
        RangeModel model(0, 100, false, c.fractions);
        model.setLeftValue(c.start);
        // Created after the starting value is written, so that the log holds the signals of the
        // tested write alone.
        RangeLog log(model);
        EXPECT_TRUE(model.setProperty("leftValue", c.written)) << c.name;
        EXPECT_NEAR(model.leftValue(), c.reads, 1e-9) << c.name;
        EXPECT_EQ(log.entries, c.expected) << c.name;
        EXPECT_EQ(model.isSet(), c.set) << c.name;
    }
}

TEST(RangeModel, RightValueWriteTable)
{
    struct Case {
        const char* name;
        bool fractions;
        double start;
        double written;
        double reads;
        Names expected;
    };
    // The right end mirrors the left: whole numbers read rounded up, 80.2 as 81, so the visible
    // range doesn't shrink below the stored one. Writing 150 at 100 differs by 50 before the clamp
    // brings it back to 100, so signals go out although the value is unchanged.
    const std::vector<Case> cases{
        // The tolerance test compares before clamping.
        {"beyond max from max still emits", false, 100, 150, 100, {"right", "set"}},
        {"within tolerance", false, 100, 99.95, 100, {}},
        {"whole numbers read up", false, 100, 80.2, 81, {"right", "set"}},
        {"two decimals", true, 100, 1.234, 1.23, {"right", "set"}},
        {"below left end is not limited", false, 100, -20, -20, {"right", "set"}},
    };
    for (const Case& c : cases) {
        RangeModel model(0, 100, false, c.fractions);
        model.setRightValue(c.start);
        RangeLog log(model);
        model.setRightValue(c.written);
        EXPECT_NEAR(model.rightValue(), c.reads, 1e-9) << c.name;
        EXPECT_EQ(log.entries, c.expected) << c.name;
    }
}

TEST(RangeModel, ComparisonsUseTheStoredValue)
{
    RangeModel model(0, 100, false, false);
    // Stored as 0.1 but read as 0, which is how isSet() can be true while the left end looks
    // untouched.
    model.setLeftValue(0.1);
    EXPECT_EQ(model.leftValue(), 0);
    EXPECT_TRUE(model.isSet());
    RangeLog log(model);
    // 0.15 is within 0.1 of the stored 0.1, though 0.15 away from what reads back.
    model.setLeftValue(0.15);
    EXPECT_TRUE(log.entries.empty());
}

TEST(RangeModel, SetValuesClampsBothEnds)
{
    RangeModel model(0, 100, false, false);
    RangeLog log(model);
    model.setValues(-10, 50);
    // Here clamping comes before the comparison: -10 becomes 0, equals the current left end and
    // stays silent. This differs from writing an out-of-range value through setRightValue().
    EXPECT_EQ(log.entries, (Names{"right", "set"}));
    EXPECT_EQ(model.leftValue(), 0);
    EXPECT_EQ(model.rightValue(), 50);

    log.entries.clear();
    model.setValues(20, 150);
    // The ends are applied one after the other, each with its own "set", so a listener can see the
    // new left end together with the old right end.
    EXPECT_EQ(log.entries, (Names{"left", "set", "right", "set"}));
    EXPECT_EQ(model.leftValue(), 20);
    EXPECT_EQ(model.rightValue(), 100);
    // An end that rests on its limit counts as no restriction.
    EXPECT_FALSE(model.selectedRange().second.has_value());
}

TEST(RangeModel, ResetEmitsAllThreeEvenOnFullRange)
{
    RangeModel model(0, 100, false, false);
    RangeLog log(model);
    EXPECT_TRUE(QMetaObject::invokeMethod(&model, "reset"));
    // Unlike the setters, reset() doesn't compare first; listeners are notified even when nothing
    // moved.
    EXPECT_EQ(log.entries, (Names{"left", "right", "set"}));

    model.setValues(10, 90);
    model.reset();
    EXPECT_EQ(model.leftValue(), 0);
    EXPECT_EQ(model.rightValue(), 100);
    EXPECT_FALSE(model.isSet());
}

TEST(RangeModel, SelectedRangeTable)
{
    struct Case {
        const char* name;
        double left;
        double right;
        std::optional<double> expectedLeft;
        std::optional<double> expectedRight;
    };
    // An end within 0.5 of its limit, that distance included, gives no bound. 0.5 and 99.5 thus
    // select nothing, while 0.6 and 99.4 are returned as they are. This margin is wider than the
    // tolerance of the setters, so a range can be set and still have no bounds.
    const std::vector<Case> cases{
        {"full range", 0, 100, {}, {}},
        {"within half a unit", 0.5, 99.5, {}, {}},
        {"just beyond half a unit", 0.6, 99.4, 0.6, 99.4},
        {"inner", 20, 70, 20, 70},
    };
    for (const Case& c : cases) {
        RangeModel model(0, 100, false, true);
        model.setValues(c.left, c.right);
        const auto [left, right] = model.selectedRange();
        EXPECT_EQ(left, c.expectedLeft) << c.name;
        EXPECT_EQ(right, c.expectedRight) << c.name;
    }
}

TEST(RangeModel, IsEqualUsesTheTolerance)
{
    // Differences of 0.09 and 0.11 lie either side of 0.1; the fractional model does the same
    // around 0.001.
    RangeModel whole(0, 100, false, false);
    EXPECT_TRUE(whole.isEqual(1, 1.09));
    EXPECT_FALSE(whole.isEqual(1, 1.11));
    RangeModel fractions(0, 100, false, true);
    EXPECT_TRUE(fractions.isEqual(1, 1.0009));
    EXPECT_FALSE(fractions.isEqual(1, 1.0011));
}

TEST(SliderModel, MaxBelowValuePullsValueDown)
{
    SliderModel model(0, 100, 50);
    SliderLog log(model);
    model.setMax(40);
    // The limit is announced before the value that follows it, so a handler of the first signal
    // can run before the value's own signal. Raising min above the value works the same way.
    EXPECT_EQ(log.entries, (Names{"max", "value"}));
    EXPECT_EQ(model.value(), 40);
}

TEST(SliderModel, MinAboveValuePullsValueUp)
{
    SliderModel model(0, 100, 50);
    SliderLog log(model);
    model.setMin(60);
    EXPECT_EQ(log.entries, (Names{"min", "value"}));
    EXPECT_EQ(model.value(), 60);
}

TEST(SliderModel, WriteTable)
{
    struct Case {
        const char* name;
        // A pointer to member lets one table drive the three setters.
        void (SliderModel::*setter)(double);
        double written;
        Names expected;
    };
    // setValue() doesn't clamp, so 500 is stored with a max of 100; the value is pulled back when
    // a limit moves past it. The 0.1 tolerance applies to the pull as well: min may become 50.05
    // while the value is 50, and since they differ by 0.05, no value signal follows.
    const std::vector<Case> cases{
        {"value beyond max is stored", &SliderModel::setValue, 500, {"value"}},
        {"value within tolerance", &SliderModel::setValue, 50.05, {}},
        {"max within tolerance", &SliderModel::setMax, 100.05, {}},
        {"max above value", &SliderModel::setMax, 70, {"max"}},
        {"min within tolerance", &SliderModel::setMin, 0.05, {}},
        {"min just above value within tolerance", &SliderModel::setMin, 50.05, {"min"}},
    };
    for (const Case& c : cases) {
        SliderModel model(0, 100, 50);
        SliderLog log(model);
        (model.*c.setter)(c.written);
        EXPECT_EQ(log.entries, c.expected) << c.name;
    }
    SliderModel model(0, 100, 50);
    model.setProperty("value", 500);
    EXPECT_EQ(model.value(), 500);
}
