/*
 * Tests two functions that map a slider position from 0 to 100 onto a range from a to b, and back
 * again. One is a straight line; the other is a hyperbola that stays near a for long and climbs
 * steeply towards b, with c setting how sharply it bends. Both are checked at the ends, through
 * reverse(), and after their parameters change through setters or properties.
 */
#include "gui/LinearFunc.h"
#include "gui/SlowGrowthHyperbole.h"

#include "SignalCounter.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Gui::Qml::LinearFunc;
using Gui::Qml::RangeFunction;
using Gui::Qml::SlowGrowthHyperbole;
using lumora::test::SignalCounter;

namespace {
constexpr double tolerance = 1e-3;
}

TEST(LinearFunc, MapsAndReverses)
{
    LinearFunc f(10, 20);
    // 50 is halfway along, so the result is 10 + (20 - 10) * 50 / 100 = 15.
    const std::vector<std::pair<double, double>> cases{{0, 10}, {50, 15}, {100, 20}};
    for (const auto& [x, y] : cases) {
        EXPECT_NEAR(f.map(x), y, tolerance) << x;
        EXPECT_NEAR(f.reverse(y), x, tolerance) << y;
    }
}

TEST(LinearFunc, InvokableThroughTheBaseInterface)
{
    LinearFunc f(10, 20);
    // Calls by name through the base reference, as QML does, must reach the derived
    // implementation.
    RangeFunction& function = f;
    double result = 0;
    EXPECT_TRUE(QMetaObject::invokeMethod(&function, "map", Q_RETURN_ARG(double, result), Q_ARG(double, 50)));
    EXPECT_NEAR(result, 15, tolerance);
    EXPECT_TRUE(QMetaObject::invokeMethod(&function, "reverse", Q_RETURN_ARG(double, result), Q_ARG(double, 20)));
    EXPECT_NEAR(result, 100, tolerance);
}

TEST(LinearFunc, EqualBoundsReverseToNonFinite)
{
    LinearFunc f(5, 5);
    // With equal bounds the line is flat and can't be inverted: the division becomes 0 / 0.
    // Callers have to expect a non-finite result here.
    EXPECT_FALSE(std::isfinite(f.reverse(5)));
}

TEST(LinearFunc, WritersEmitOnlyOnChange)
{
    LinearFunc f;
    SignalCounter a(&f, &LinearFunc::aChanged);
    SignalCounter b(&f, &LinearFunc::bChanged);
    f.setProperty("a", 3.0);
    f.setA(3.0);
    f.setB(7.0);
    // 1e-17 is far below the spacing of doubles near 7, so the sum is 7.0 again and no second
    // signal is due.
    f.setB(7.0 + 1e-17);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(b.count, 1);
    EXPECT_NEAR(f.map(100), 7, tolerance);
}

TEST(SlowGrowthHyperbole, CurveThroughTheEndsTable)
{
    struct Case {
        double c;
        double x0;
        double y0;
        double at50;
    };
    // The numbers fit y = y0 + k / (x0 - x) with k = -x0 * y0. For c = 0.1, k is about 1000 and y
    // at 50 is -9.16 + 1000 / 59.16, near 7.74. A larger c pushes the middle of the curve down.
    const std::vector<Case> cases{
        {1, 100.990, -0.990, 0.971},
        {0.1, 109.16, -9.16, 7.742},
        {10, NAN, NAN, 0.0997},
    };
    for (const Case& c : cases) {
        SlowGrowthHyperbole f(0, 100, c.c);
        EXPECT_NEAR(f.map(0), 0, tolerance) << c.c;
        EXPECT_NEAR(f.map(100), 100, tolerance) << c.c;
        EXPECT_NEAR(f.map(50), c.at50, c.at50 < 0.1 ? 1e-4 : tolerance) << c.c;
        // NAN marks a row with no expected asymptotes.
        if (!std::isnan(c.x0)) {
            EXPECT_NEAR(f.x0(), c.x0, 5e-3) << c.c;
            EXPECT_NEAR(f.y0(), c.y0, 5e-3) << c.c;
        }
        for (double x : {10.0, 70.0, 95.0})
            EXPECT_NEAR(f.reverse(f.map(x)), x, tolerance) << c.c << " at " << x;
    }
}

TEST(SlowGrowthHyperbole, OffsetRange)
{
    SlowGrowthHyperbole f(20, 50, 1);
    EXPECT_NEAR(f.map(0), 20, tolerance);
    EXPECT_NEAR(f.map(100), 50, tolerance);
    // An even slope would give 35 at the middle; the curve has barely left 20.
    EXPECT_LT(f.map(50), 21);
}

TEST(SlowGrowthHyperbole, FollowsChangedValues)
{
    SlowGrowthHyperbole f;
    EXPECT_EQ(f.c(), 1);
    std::vector<std::string> order;
    QObject::connect(&f, &SlowGrowthHyperbole::bChanged, [&] { order.push_back("b"); });
    QObject::connect(&f, &SlowGrowthHyperbole::cChanged, [&] { order.push_back("c"); });
    // The curve must be worked out again after each write, since the last checks expect the
    // results for b = 100 and c = 0.1.
    f.setProperty("b", 100.0);
    f.setProperty("c", 0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c"}));
    EXPECT_NEAR(f.map(50), 7.742, tolerance);
    EXPECT_NEAR(f.x0(), 109.16, 5e-3);
}

TEST(SlowGrowthHyperbole, SameValueTwiceEmitsOnce)
{
    SlowGrowthHyperbole f(0, 100, 1);
    SignalCounter a(&f, &SlowGrowthHyperbole::aChanged);
    f.setA(5);
    f.setA(5);
    EXPECT_EQ(a.count, 1);
}

TEST(SlowGrowthHyperbole, ZeroCurvatureIsNotFinite)
{
    SlowGrowthHyperbole f(0, 100, 0);
    // Zero curvature is not treated as a straight line, so c must be non-zero for a usable result.
    EXPECT_FALSE(std::isfinite(f.map(50)));
}
