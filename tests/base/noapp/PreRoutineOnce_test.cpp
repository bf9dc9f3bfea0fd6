// Two units ask for the same pre-routine during static initialisation; the
// application object runs it once.
#include "PreRoutineOnceUnits.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

const bool askedHere = (askForCountingRoutine(), askForCountingRoutine(), true);

TEST(PreRoutineOnce, ManyRequestsRunTheRoutineOnce)
{
    ASSERT_TRUE(askedHere);
    ASSERT_TRUE(otherUnitAsked());
    EXPECT_EQ(countingRoutineRuns(), 0);

    int argc = 1;
    char name[] = "lumora_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_EQ(countingRoutineRuns(), 1);
}

} // namespace
