#include "Platform/MemorySettings.h"
#include "Platform/SystemSettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Both stores keep what they are given, answer an invalid value for an absent key and
// forget a removed one; the system store also keeps it across instances.
TEST(Settings, StoresRoundTrip)
{
    MemorySettings memory;
    SystemSettings system;
    for (Settings* store : std::initializer_list<Settings*>{&memory, &system}) {
        store->remove(QStringLiteral("flag"));
        EXPECT_FALSE(store->value(QStringLiteral("flag")).isValid());
        EXPECT_TRUE(store->boolValue(QStringLiteral("flag"), true));
        store->setValue(QStringLiteral("flag"), true);
        store->setValue(QStringLiteral("blob"), QByteArray("{\"a\":1}"));
        EXPECT_TRUE(store->boolValue(QStringLiteral("flag")));
        EXPECT_EQ(store->dataValue(QStringLiteral("blob")), QByteArray("{\"a\":1}"));
    }
    EXPECT_TRUE(SystemSettings().boolValue(QStringLiteral("flag")));
    for (Settings* store : std::initializer_list<Settings*>{&memory, &system}) {
        store->remove(QStringLiteral("flag"));
        store->remove(QStringLiteral("blob"));
        EXPECT_FALSE(store->value(QStringLiteral("flag")).isValid());
    }
}

// A store in use stays alive when another is installed meanwhile (the crash reporter's
// worker reads the shared store while a test or the program installs a new one).
TEST(Settings, StoreInUseOutlivesItsReplacement)
{
    auto first = std::make_shared<MemorySettings>();
    Settings::install(first);
    const std::shared_ptr<Settings> inUse = Settings::shared();
    std::weak_ptr<MemorySettings> watch = first;
    first.reset();

    Settings::install(std::make_shared<MemorySettings>());
    ASSERT_FALSE(watch.expired());
    inUse->setValue(QStringLiteral("flag"), true);
    EXPECT_TRUE(inUse->boolValue(QStringLiteral("flag")));
    EXPECT_FALSE(Settings::shared()->value(QStringLiteral("flag")).isValid());
}

} // namespace
