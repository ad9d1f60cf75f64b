#include "Commands/CommandBridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(CommandBridge, EmptySlotDoesNothingAndBindingClearsWhatItInstalled)
{
    CommandBridge::Slot& slot = CommandBridge::shared().exportVideo;
    EXPECT_FALSE(slot.isInstalled());
    slot.run();

    int calls = 0;
    {
        CommandBridge::Binding binding = slot.install([&calls] { ++calls; });
        slot.run();
        EXPECT_EQ(calls, 1);
    }
    EXPECT_FALSE(slot.isInstalled());
    slot.run();
    EXPECT_EQ(calls, 1);
}

// Screens are replaced by building the newcomer first: the leaving screen's clear must not
// take the newcomer's command with it.
TEST(CommandBridge, LeavingScreenKeepsTheNewcomersCommand)
{
    CommandBridge::Slot& slot = CommandBridge::shared().openVideo;
    std::string ran;
    auto leaving = std::make_unique<CommandBridge::Binding>(slot.install([&ran] { ran += "import;"; }));
    CommandBridge::Binding arriving = slot.install([&ran] { ran += "editor;"; });
    leaving.reset();
    slot.run();
    EXPECT_EQ(ran, "editor;");

    // A moved binding clears once, from its new owner.
    CommandBridge::Binding moved = std::move(arriving);
    arriving.reset();
    EXPECT_TRUE(slot.isInstalled());
    moved.reset();
    EXPECT_FALSE(slot.isInstalled());
}

// The action runs on a copy: clearing or replacing its own slot while running is safe, and
// what it captured stays alive until it returns (AddressSanitizer watches this).
TEST(CommandBridge, ActionMayClearOrReplaceItsOwnSlot)
{
    CommandBridge::Slot& slot = CommandBridge::shared().exportVideo;
    auto binding = std::make_unique<CommandBridge::Binding>();
    std::string seen;
    *binding = slot.install([&binding, &seen, text = std::string(64, 'x')] {
        binding.reset();
        seen = text;
    });
    slot.run();
    EXPECT_EQ(seen, std::string(64, 'x'));
    EXPECT_FALSE(slot.isInstalled());

    CommandBridge::Binding replacement;
    int second = 0;
    CommandBridge::Binding first = slot.install([&] {
        replacement = slot.install([&second] { ++second; });
        seen = "replaced";
    });
    slot.run();
    slot.run();
    EXPECT_EQ(seen, "replaced");
    EXPECT_EQ(second, 1);
}

} // namespace
