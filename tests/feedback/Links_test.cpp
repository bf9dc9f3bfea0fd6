/*
 * Checks who owns the installed Links object and when it is deleted. Installing takes over the
 * caller's unique_ptr, a replacement or a null deletes the previous object once, and an object
 * still installed when the process exits is deleted then. Deletion is made visible by a destructor
 * that raises a counter in the test. The tests that install in this process end by installing
 * null, so no object outlives the counter it points to.
 */
#include "feedback/Links.h"

#include "BlankLinks.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts its own destruction.
class CountingLinks : public lumora::test::BlankLinks {
public:
    explicit CountingLinks(int* deleted) : deleted_(deleted) {}
    ~CountingLinks() override { ++*deleted_; }

    QString appcastUrl() const override { return QStringLiteral("appcast"); }

private:
    // Not owned; the counter must outlive this object, because the destructor writes to it.
    int* deleted_;
};

TEST(Links, NoInstanceBeforeTheFirstInstall)
{
    EXPECT_EQ(Feedback::Links::instance(), nullptr);
}

TEST(Links, InstallTakesTheCallersPointer)
{
    int deleted = 0;
    auto links = std::make_unique<CountingLinks>(&deleted);
    Feedback::Links* raw = links.get();

    Feedback::Links::setInstance(std::move(links));

    EXPECT_EQ(links, nullptr);
    EXPECT_EQ(Feedback::Links::instance(), raw);
    EXPECT_EQ(Feedback::Links::instance()->appcastUrl(), QStringLiteral("appcast"));
    EXPECT_EQ(deleted, 0);
    Feedback::Links::setInstance(nullptr);
    EXPECT_EQ(deleted, 1);
}

TEST(Links, ASecondInstallDeletesTheFirstOnce)
{
    int firstDeleted = 0;
    int secondDeleted = 0;
    Feedback::Links::setInstance(std::make_unique<CountingLinks>(&firstDeleted));
    auto second = std::make_unique<CountingLinks>(&secondDeleted);
    Feedback::Links* raw = second.get();

    Feedback::Links::setInstance(std::move(second));

    EXPECT_EQ(firstDeleted, 1);
    EXPECT_EQ(secondDeleted, 0);
    EXPECT_EQ(Feedback::Links::instance(), raw);
    Feedback::Links::setInstance(nullptr);
    // Still 1 after the clearing: the replaced object is not deleted a second time.
    EXPECT_EQ(firstDeleted, 1);
    EXPECT_EQ(secondDeleted, 1);
    EXPECT_EQ(Feedback::Links::instance(), nullptr);
}

// The holder deletes what is still installed when the process exits; the
// exit code tells whether the destructor ran.
TEST(LinksDeathTest, TheInstalledLinksAreDeletedAtExit)
{
    struct ExitingLinks : CountingLinks {
        using CountingLinks::CountingLinks;
        // std::_Exit ends the process at once with 7, even while exit is already running; without
        // this destructor the code would be the 0 given to std::exit.
        ~ExitingLinks() override { std::_Exit(7); }
    };
    // The statement runs in a child process, so neither the install nor the exit reaches the other
    // tests.
    EXPECT_EXIT(
        {
            static int deleted = 0;
            Feedback::Links::setInstance(std::make_unique<ExitingLinks>(&deleted));
            std::exit(0);
        },
        ::testing::ExitedWithCode(7), "");
}

} // namespace
