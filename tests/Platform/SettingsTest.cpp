#include "Platform/MemorySettings.h"
#include "Platform/SystemSettings.h"

#include <gtest/gtest.h>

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

} // namespace
