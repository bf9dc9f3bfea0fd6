/*
 * Checks that several bases of one object can each hand out shared and weak pointers typed as
 * themselves, all tied to the single owner made by std::make_shared.
 */
#include "lumora/StdInheritableEnableSharedFromThis.h"

#include <gtest/gtest.h>

#include <memory>

using namespace lumora;

namespace {

struct Engine : std_inheritable_enable_shared_from_this<Engine> {
};

struct Listener : std_inheritable_enable_shared_from_this<Listener> {
};

// Two bases of one hierarchy share the single self-reference.
struct Both : Engine, Listener {
};

} // namespace

TEST(StdInheritableEnableSharedFromThis, EachBaseHandsOutTheSameOwnerTypedAsItself)
{
    auto both = std::make_shared<Both>();
    // The cast chooses the base whose shared_from_this() is meant; called on Both directly, the
    // name would be ambiguous.
    std::shared_ptr<Engine> engine = static_cast<Engine&>(*both).shared_from_this();
    std::shared_ptr<Listener> listener = static_cast<Listener&>(*both).shared_from_this();
    EXPECT_EQ(engine.get(), static_cast<Engine*>(both.get()));
    EXPECT_EQ(listener.get(), static_cast<Listener*>(both.get()));
    // both, engine and listener share one control block.
    EXPECT_EQ(both.use_count(), 3);
}

TEST(StdInheritableEnableSharedFromThis, WeakReferenceExpiresWithTheOwner)
{
    auto engine = std::make_shared<Engine>();
    std::weak_ptr<Engine> weak = engine->weak_from_this();
    const Engine& constEngine = *engine;
    EXPECT_EQ(constEngine.shared_from_this().get(), engine.get());
    EXPECT_EQ(weak.lock(), engine);
    // The pointer from lock() was a temporary and is gone, so this drops the last owner.
    engine.reset();
    EXPECT_TRUE(weak.expired());
}

TEST(StdInheritableEnableSharedFromThis, ObjectNotOwnedBySharedPtrHasNoSelfReference)
{
    Engine onStack;
    EXPECT_TRUE(onStack.weak_from_this().expired());
    EXPECT_THROW(onStack.shared_from_this(), std::bad_weak_ptr);
}
