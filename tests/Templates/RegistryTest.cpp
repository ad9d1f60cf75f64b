/*
 * Checks that TemplateRegistry holds exactly one template per TemplateID, in the identifiers'
 * declared order. It also checks that templateFor hands back those same instances on every call,
 * and that each template's own display name agrees with its identifier's.
 */
#include "TemplateTestSupport.h"

#include <gtest/gtest.h>

TEST(TemplateRegistry, OneTemplatePerIdentifierInOrder)
{
    const auto ids = allCases<TemplateID>();
    const auto& all = TemplateRegistry::all();
    // Equal sizes, together with the per-index identifier check below, mean that no identifier is
    // missing, duplicated or out of order.
    ASSERT_EQ(all.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(all[i]->id(), ids[i]) << i;
        const ScoreboardTemplate* found = TemplateRegistry::templateFor(ids[i]);
        ASSERT_NE(found, nullptr) << qPrintable(rawValue(ids[i]));
        EXPECT_EQ(found, all[i].get()) << qPrintable(rawValue(ids[i]));
        EXPECT_EQ(TemplateRegistry::templateFor(ids[i]), found) << "the same instance every time";
    }
}

TEST(TemplateRegistry, DisplayNamesOfTheTemplates)
{
    // The templates' own names match the identifiers' display names, except the squash
    // "Dark" board, whose identifier is shown as "Dark Pro".
    for (const auto& scoreboard : TemplateRegistry::all()) {
        const QString expected
            = scoreboard->id() == TemplateID::squashDark ? QStringLiteral("Dark") : displayName(scoreboard->id());
        EXPECT_EQ(scoreboard->displayName(), expected) << qPrintable(rawValue(scoreboard->id()));
    }
    EXPECT_EQ(TemplateRegistry::templateFor(TemplateID::terravine)->displayName(), QStringLiteral("Terra Vine"));
}
