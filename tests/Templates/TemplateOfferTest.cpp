/*
 * Checks TemplateOffer's three queries, each as a table of cases. templates lists the templates
 * each sport is offered, in order. afterChoosing keeps a chosen template only when the new sport
 * is offered it. mismatch gives the message for another sport's template, and nullopt for the
 * sport's own. Each loop labels its failures with SCOPED_TRACE, so a failing row names its case.
 */
#include "Templates/TemplateOffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Converts to std::string so the QString labels can be joined with + and passed to SCOPED_TRACE.
std::string text(const QString& value)
{
    return value.toStdString();
}

TEST(TemplateOffer, EachSportIsOfferedItsTemplatesInOrder)
{
    using T = TemplateID;
    // Padel shares tennis's list, so both rows compare against this one vector. Order matters,
    // since EXPECT_EQ compares the vectors element by element.
    const std::vector<T> tennis { T::classic, T::dark, T::broadcast, T::minimal, T::gradient, T::retro, T::stacked,
        T::terravine, T::wimbledon, T::nightsession };
    const struct {
        SportID sport;
        std::vector<T> offered;
    } rows[] = {
        { SportID::tennis, tennis },
        { SportID::padel, tennis },
        { SportID::volleyball, { T::volleyArena, T::volleyCourt, T::volleyNeon, T::volleyMinimal } },
        { SportID::badminton, { T::badmintonSmash, T::badmintonGym, T::badmintonNeon, T::badmintonMinimal } },
        { SportID::tableTennis, { T::ttClassic, T::ttNeon, T::ttRetro, T::ttMinimal } },
        { SportID::squash, { T::squashCourt, T::squashDark, T::squashNeon, T::squashMinimal } },
        { SportID::pickleball, { T::pickleballClassic, T::pickleballNeon, T::pickleballMinimal, T::pickleballRetro } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(text(rawValue(row.sport)));
        EXPECT_EQ(TemplateOffer::templates(row.sport), row.offered);
    }
}

TEST(TemplateOffer, AChosenTemplateSurvivesExactlyWhenTheNewSportIsOfferedIt)
{
    using T = TemplateID;
    const struct {
        std::optional<T> chosen;
        SportID sport;
        // Expected result: nullopt when the chosen template is not among the new sport's offer, or
        // when nothing was chosen.
        std::optional<T> after;
    } rows[] = {
        { T::dark, SportID::padel, T::dark },
        { T::dark, SportID::tennis, T::dark },
        { T::dark, SportID::volleyball, std::nullopt },
        { T::volleyNeon, SportID::volleyball, T::volleyNeon },
        { T::volleyNeon, SportID::badminton, std::nullopt },
        { T::volleyNeon, SportID::tennis, std::nullopt },
        { T::squashDark, SportID::padel, std::nullopt },
        { std::nullopt, SportID::squash, std::nullopt },
        { std::nullopt, SportID::tennis, std::nullopt },
    };
    for (const auto& row : rows) {
        // Labels each row as "chosen -> sport", with "none" in place of the template when nothing
        // was chosen.
        SCOPED_TRACE(
            text(row.chosen ? rawValue(*row.chosen) : QStringLiteral("none")) + " -> " + text(rawValue(row.sport)));
        EXPECT_EQ(TemplateOffer::afterChoosing(row.sport, row.chosen), row.after);
    }
}

// Another sport's template would draw nothing of the match's score: the reason names both
// sports; a template of the sport (a tennis one for padel too) has none.
TEST(TemplateOffer, AnotherSportsTemplateIsAMismatchNamingBothSports)
{
    using T = TemplateID;
    const struct {
        SportID sport;
        T id;
        // The full expected sentence, curly quotes included. nullopt means no mismatch, as for a
        // tennis template under padel.
        std::optional<QString> mismatch;
    } rows[] = {
        { SportID::tennis, T::ttClassic,
            QStringLiteral("The template \u201CClassic\u201D is made for table tennis, not for tennis.") },
        { SportID::padel, T::volleyNeon,
            QStringLiteral("The template \u201CNeon\u201D is made for volleyball, not for padel.") },
        { SportID::tableTennis, T::classic,
            QStringLiteral("The template \u201CClassic\u201D is made for tennis, not for table tennis.") },
        { SportID::badminton, T::volleyArena,
            QStringLiteral("The template \u201CArena\u201D is made for volleyball, not for badminton.") },
        { SportID::tennis, T::wimbledon, std::nullopt },
        { SportID::padel, T::dark, std::nullopt },
        { SportID::squash, T::squashNeon, std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(text(rawValue(row.id)) + " for " + text(rawValue(row.sport)));
        EXPECT_EQ(TemplateOffer::mismatch(row.sport, row.id), row.mismatch);
    }
}

} // namespace
