// The wizard's rules as plain functions, without a window.

#include "Steps/CardGrid.h"
#include "Steps/Step0_SportPicker/SportPickerView.h"
#include "Steps/Step1_TemplatePicker/TemplatePreviewCard.h"
#include "Steps/Step2_MatchConfig/MatchConfigForm.h"
#include "Steps/Step3_VideoImport/DropZone.h"
#include "Steps/Step3_VideoImport/VideoImportView.h"
#include "Steps/StepIndicator.h"
#include "Utils/DesignTokens.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Non-finite values are fed to the functions that must reject bad sizes, scales and durations.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Converts a QString to a std::string for SCOPED_TRACE and failure messages.
std::string text(const QString& value)
{
    return value.toStdString();
}

// Runs `check` with the whole C library in each of the locales (built for the test from
// the system's sources when missing), then restores the locale; a locale that cannot be
// had is skipped.
void inLocales(std::initializer_list<const char*> locales, const std::function<void(const char*)>& check)
{
    // The name is copied into a std::string because the C standard lets later setlocale calls
    // overwrite the string it returns.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Compiled locales go here, and they are removed when the function returns.
    QTemporaryDir built;
    for (const char* locale : locales) {
        // setlocale returns null when the locale is not available; only in that case is the locale
        // compiled.
        if (!std::setlocale(LC_ALL, locale)) {
            const QString name = QString::fromLatin1(locale);
            // localedef is given the part of the name before the dot, so tr_TR.UTF-8 gives the
            // source tr_TR, compiled as UTF-8 under the full name inside the temporary directory.
            // Its exit status is ignored because the retried setlocale below shows whether the
            // build worked.
            QProcess::execute(QStringLiteral("localedef"),
                { QStringLiteral("-i"), name.section(QLatin1Char('.'), 0, 0), QStringLiteral("-f"),
                    QStringLiteral("UTF-8"), built.filePath(name) });
            // With LOCPATH set, glibc looks for locales in the temporary directory. It is set
            // before the retry so the locale just built can be found.
            setenv("LOCPATH", built.path().toLocal8Bit().constData(), 1);
            if (!std::setlocale(LC_ALL, locale)) {
                // A locale that still cannot be set is reported as a test failure, and the loop
                // goes on with the remaining locales.
                ADD_FAILURE() << "no locale " << locale;
                continue;
            }
        }
        check(locale);
    }
    // The locale saved at the start is restored and LOCPATH is dropped, so the tests that follow
    // run in the process's original locale.
    std::setlocale(LC_ALL, previous.c_str());
    unsetenv("LOCPATH");
}

// ---- Sport cards -----------------------------------------------------------------------------

TEST(SportPicker, CardSubtitlesNameTheFormatsAndCountTheOfferedTemplates)
{
    // Each row pairs a sport and a language with the exact subtitle: the formats offered, then the
    // number of templates. The French and Spanish rows show that both parts follow the language.
    const struct {
        SportID sport;
        Language language;
        const char* subtitle;
    } rows[] = {
        { SportID::tennis, Language::en, "Singles & Doubles · 10 templates" },
        { SportID::padel, Language::en, "Singles & Doubles · 10 templates" },
        { SportID::volleyball, Language::en, "Singles · 4 templates" },
        { SportID::badminton, Language::en, "Singles · 4 templates" },
        { SportID::tableTennis, Language::en, "Singles · 4 templates" },
        { SportID::squash, Language::en, "Singles · 4 templates" },
        { SportID::pickleball, Language::en, "Singles · 4 templates" },
        { SportID::padel, Language::fr, "Simple & Double · 10 templates" },
        { SportID::squash, Language::es, "Individual · 4 plantillas" },
    };
    for (const auto& row : rows) {
        // The trace uses the raw values of sport and language, so a failing row can be told apart
        // in the output.
        SCOPED_TRACE(text(rawValue(row.sport)) + " " + text(rawValue(row.language)));
        EXPECT_EQ(SportPickerView::cardSubtitle(row.sport, row.language), QString::fromUtf8(row.subtitle));
    }
}

// The program ships no sport artwork: every card shows its emoji.
TEST(SportPicker, WithoutArtworkInTheResourcesTheCardsShowTheEmoji)
{
    // Every case of SportID is checked, and each one must give a null artwork image. The image
    // name is printed when a check fails.
    for (const SportID sport : allCases<SportID>())
        EXPECT_TRUE(SportPickerView::artwork(sport).isNull()) << text(imageName(sport));
}

// ---- Grids and previews ------------------------------------------------------------------------

TEST(CardGrid, ColumnsShareTheGridAtMost860Wide)
{
    // Each row gives the room, the spacing and the expected width of each of three columns. The
    // room less 64 of margins is capped at 860, then the two gaps are taken out and the rest is
    // split in three. For example, 900 gives 900 − 64 = 836, less 2 × 16 = 804, divided by 3 =
    // 268. A room of 2000 is capped and gives the same 276 as 924. A room of 40 is clamped to 0
    // rather than going negative.
    const struct {
        qreal available;
        int spacing;
        qreal column;
    } rows[] = {
        { 924, 16, 276 }, // the widest grid: 860 plus the margins
        { 2000, 16, 276 },
        { 924, 20, 820.0 / 3 },
        { 900, 16, 268 },
        { 760, 20, (760 - 64 - 40) / 3.0 },
        { 40, 16, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.available);
        EXPECT_NEAR(CardGrid::columnWidth(row.available, 3, row.spacing), row.column, 1e-9);
    }
    // The artwork is 24 narrower than the column, and its height is 9/16 of its width: a 276
    // column gives 252 by 141.75.
    EXPECT_EQ(SelectableCard::artworkSize(276), QSizeF(252, 141.75));
}

TEST(TemplatePreview, ScaleFitsTheCanvasIntoTheRoomAndNothingWithoutRoom)
{
    // The scale is the smaller of the width ratio and the height ratio, so the canvas fits inside
    // the room. In the first row, 217.33 / 262 ≈ 0.8295 is below 120.25 / 77 ≈ 1.56. Every zero,
    // negative, NaN or infinite size in these rows gives no scale rather than 0 or a non-finite
    // number.
    const struct {
        QSizeF available;
        QSizeF canvas;
        std::optional<double> scale;
    } rows[] = {
        // The widest template grid: room 217.33 x 120.25 for a canvas of 262 x 77.
        { { 249.33 - 32, 140.25 - 20 }, { 262, 77 }, (249.33 - 32) / 262 },
        { { 600, 300 }, { 262, 77 }, 600.0 / 262 }, // more room than canvas: drawn larger
        { { 100, 10 }, { 100, 50 }, 0.2 }, // the height limits
        { { 0, 120 }, { 262, 77 }, std::nullopt },
        { { -5, 120 }, { 262, 77 }, std::nullopt },
        { { 200, 120 }, { 0, 77 }, std::nullopt },
        { { kNaN, 120 }, { 262, 77 }, std::nullopt },
        { { kInfinity, 120 }, { 262, 77 }, std::nullopt },
        { { 200, 120 }, { 262, kInfinity }, std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.available.width() << "x" << row.available.height() << " for "
                                        << row.canvas.width() << "x" << row.canvas.height());
        const std::optional<double> scale = TemplatePreviewCard::previewScale(row.available, row.canvas);
        // Presence is compared first, so a wrong nullopt fails here instead of dereferencing an
        // empty optional below.
        ASSERT_EQ(scale.has_value(), row.scale.has_value());
        if (scale) {
            EXPECT_NEAR(*scale, *row.scale, 1e-9);
        }
    }
    // The first row's value is pinned as a plain number, so the check does not only repeat the
    // formula it tests.
    EXPECT_NEAR(*TemplatePreviewCard::previewScale({ 217.33, 120.25 }, { 262, 77 }), 0.8295, 1e-4);
}

TEST(TemplatePreview, SampleMatchFollowsTheTemplatesSport)
{
    // std::get throws if demoScore returns the other alternative. These lines therefore also check
    // that classic gets a ScoreState with game points and volleyArena gets a PointScoreState
    // counted in plain points.
    const auto tennis = std::get<ScoreState>(TemplatePreviewCard::demoScore(TemplateID::classic));
    EXPECT_EQ(tennis.sets, (std::vector<SetScore> { { 6, 4, std::nullopt }, { 3, 1, std::nullopt } }));
    EXPECT_EQ(tennis.currentGame, (GameScore { GamePoint::thirty, GamePoint::fifteen }));
    EXPECT_EQ(tennis.servingTeam, 1);
    const auto points = std::get<PointScoreState>(TemplatePreviewCard::demoScore(TemplateID::volleyArena));
    EXPECT_EQ(points.sets, (std::vector<SetScore> { { 25, 18, std::nullopt }, { 14, 11, std::nullopt } }));
    EXPECT_EQ(points.currentGame, (PointGameScore { 8, 5 }));

    // Every template's sample is a singles match between Player A and Player B, with no flags,
    // partners or logo. It uses the template's sport, and the set count here depends on the sport:
    // 1 for tennis, 3 for volleyball, 5 for table tennis and squash.
    const struct {
        TemplateID id;
        SportID sport;
        qint64 sets;
    } rows[] = {
        { TemplateID::nightsession, SportID::tennis, 1 },
        { TemplateID::volleyNeon, SportID::volleyball, 3 },
        { TemplateID::ttRetro, SportID::tableTennis, 5 },
        { TemplateID::squashCourt, SportID::squash, 5 },
    };
    for (const auto& row : rows) {
        const MatchConfig config = TemplatePreviewCard::demoConfig(row.id);
        EXPECT_EQ(config.sport, row.sport);
        EXPECT_EQ(config.format, MatchFormat::singles);
        EXPECT_EQ(config.team1, (TeamConfig { QStringLiteral("Player A"), {}, {}, {} }));
        EXPECT_EQ(config.team2, (TeamConfig { QStringLiteral("Player B"), {}, {}, {} }));
        EXPECT_EQ(config.numberOfSets, row.sets);
        EXPECT_FALSE(config.logoURL);
    }
}

// Every template draws its sample at the card's scale and at the screen's density.
TEST(TemplatePreview, EveryTemplateDrawsSharpAtItsScale)
{
    // This is the same room as the widest grid's preview in the previewScale rows.
    const QSizeF room(217.33, 120.25);
    for (const TemplateID id : allCases<TemplateID>()) {
        SCOPED_TRACE(text(rawValue(id)));
        // Each template is drawn at density 1 and at density 2. The image must carry the ratio it
        // was drawn at so that it is shown at the right logical size.
        for (const qreal ratio : { 1.0, 2.0 }) {
            const QImage image = TemplatePreviewCard::renderPreview(id, room, ratio);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.devicePixelRatio(), ratio);
            // At most the room (up to the last partial pixel), and filling one of its sides.
            const QSizeF size = image.deviceIndependentSize();
            // At ratio 2 the allowance of 1 / ratio is half a logical unit.
            EXPECT_LE(size.width(), room.width() + 1 / ratio);
            EXPECT_LE(size.height(), room.height() + 1 / ratio);
            // For a 262 × 77 canvas, as in the previewScale rows, the width fills 217.33 and the
            // height comes to about 63.9, so the width is the side within one unit of the room.
            EXPECT_TRUE(std::abs(size.width() - room.width()) < 1 || std::abs(size.height() - room.height()) < 1);
            // Every second row and column is sampled, which is a quarter of the pixels. More than
            // a tenth of that sample must have some alpha, so a blank or nearly blank preview
            // fails.
            int painted = 0;
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    painted += qAlpha(image.pixel(x, y)) > 0;
            EXPECT_GT(painted, image.width() * image.height() / 4 / 10);
        }
    }
    // A room with no width, a density of 0 and a NaN height each give a null image instead of a
    // drawing.
    EXPECT_TRUE(TemplatePreviewCard::renderPreview(TemplateID::classic, { 0, 100 }, 1).isNull());
    EXPECT_TRUE(TemplatePreviewCard::renderPreview(TemplateID::classic, { 200, 100 }, 0).isNull());
    EXPECT_TRUE(TemplatePreviewCard::renderPreview(TemplateID::classic, { 200, kNaN }, 1).isNull());
}

// ---- Match configuration ----------------------------------------------------------------------

TEST(MatchConfigForm, TrimmingTakesSpaceSeparatorsAndTabsButNotLineBreaks)
{
    // Only the ends are trimmed. The double space inside "Ann  Lee" stays, line breaks at either
    // end stay, and a field of spaces alone becomes empty.
    const struct {
        const char16_t* typed;
        const char16_t* trimmed;
    } rows[] = {
        { u"  Ann ", u"Ann" },
        { u"\tAnn\t", u"Ann" },
        { u"\u00A0Ann\u3000", u"Ann" }, // no-break and ideographic spaces are Zs
        { u"\u2009Ann Lee\u202F", u"Ann Lee" },
        { u"Ann  Lee", u"Ann  Lee" },
        { u"\nAnn\r\n", u"\nAnn\r\n" },
        { u"\u200BAnn", u"\u200BAnn" }, // a zero-width space is no separator
        { u"   ", u"" },
        { u"", u"" },
    };
    for (const auto& row : rows) {
        const QString typed = QString::fromUtf16(row.typed);
        SCOPED_TRACE(text(typed));
        EXPECT_EQ(MatchConfigForm::trimmed(typed), QString::fromUtf16(row.trimmed));
    }
}

TEST(MatchConfigForm, FlagsAreTrimmedUpperCasedOrNone)
{
    // Flags are trimmed like names and then upper-cased with full Unicode mapping. ß becomes SS,
    // which makes the text longer, and the digraph ǆ becomes Ǆ. Blank input is stored as no flag
    // at all.
    const struct {
        const char16_t* typed;
        std::optional<QString> stored;
    } rows[] = {
        { u" fr ", QStringLiteral("FR") },
        { u"usa", QStringLiteral("USA") },
        { u"\tgb", QStringLiteral("GB") },
        { u"   ", std::nullopt },
        { u"", std::nullopt },
        { u"straße", QStringLiteral("STRASSE") },
        { u"ǆ", QString::fromUtf16(u"Ǆ") },
        { u"i", QStringLiteral("I") }, // never the Turkish dotted capital
        { u"é-1", QString::fromUtf16(u"É-1") },
    };
    // Every row runs again with the whole process in a Turkish locale, where locale-aware
    // upper-casing treats i differently, so the results must not depend on the process locale.
    inLocales({ "C", "tr_TR.UTF-8" }, [&](const char* locale) {
        for (const auto& row : rows) {
            const QString typed = QString::fromUtf16(row.typed);
            SCOPED_TRACE(text(typed) + " in " + locale);
            EXPECT_EQ(MatchConfigForm::flagCode(typed), row.stored);
        }
    });
}

TEST(MatchConfigForm, ValidWithBothNamesAndInDoublesBothPartners)
{
    // A form is valid only when both names are non-blank after trimming, and in doubles both
    // partners must be as well. In singles the partners are ignored, so the second row fails only
    // because its second name is a tab and a space.
    const struct {
        MatchFormat format;
        const char* p1;
        const char* p2;
        const char* partner1;
        const char* partner2;
        bool valid;
    } rows[] = {
        { MatchFormat::singles, "Ann", "Bea", "", "", true },
        { MatchFormat::singles, "Ann", " \t", "Cid", "Dan", false },
        { MatchFormat::singles, "", "Bea", "", "", false },
        { MatchFormat::doubles, "Ann", "Bea", "Cid", "Dan", true },
        { MatchFormat::doubles, "Ann", "Bea", "Cid", "  ", false },
        { MatchFormat::doubles, "Ann", "Bea", "", "Dan", false },
    };
    for (const auto& row : rows) {
        MatchConfigForm form;
        form.format = row.format;
        form.p1Name = QString::fromUtf8(row.p1);
        form.p2Name = QString::fromUtf8(row.p2);
        form.p1Partner = QString::fromUtf8(row.partner1);
        form.p2Partner = QString::fromUtf8(row.partner2);
        form.p1Flag1 = QStringLiteral("   "); // flags never count
        SCOPED_TRACE(testing::Message() << row.p1 << "/" << row.p2 << "/" << row.partner1 << "/" << row.partner2);
        EXPECT_EQ(form.isValid(), row.valid);
    }
}

TEST(MatchConfigForm, ContinueStoresTrimmedNamesAndPartnersOnlyInDoubles)
{
    // One form is filled once and turned into both formats, so any difference between the two
    // configs comes from the format alone.
    MatchConfigForm form;
    form.numberOfSets = 5;
    form.p1Name = QStringLiteral("  Halvecki ");
    form.p1Partner = QStringLiteral("\tVordun");
    form.p1Flag1 = QStringLiteral(" fr ");
    form.p1Flag2 = QStringLiteral("es");
    form.p2Name = QStringLiteral("Temaroz");
    form.p2Partner = QStringLiteral("Pirel ");
    // This blank flag becomes nullopt in team2 below, while "usa" is stored as USA.
    form.p2Flag1 = QStringLiteral("   ");
    form.p2Flag2 = QStringLiteral("usa");
    form.logoURL = QUrl::fromLocalFile(QStringLiteral("/logos/club.png"));

    form.format = MatchFormat::doubles;
    const MatchConfig doubles = form.makeConfig(SportID::padel);
    EXPECT_EQ(doubles.sport, SportID::padel);
    EXPECT_EQ(doubles.format, MatchFormat::doubles);
    EXPECT_EQ(doubles.numberOfSets, 5);
    EXPECT_EQ(doubles.logoURL, form.logoURL);
    EXPECT_EQ(doubles.team1,
        (TeamConfig {
            QStringLiteral("Halvecki"), QStringLiteral("Vordun"), QStringLiteral("FR"), QStringLiteral("ES") }));
    EXPECT_EQ(doubles.team2,
        (TeamConfig { QStringLiteral("Temaroz"), QStringLiteral("Pirel"), std::nullopt, QStringLiteral("USA") }));

    // The partners' fields still hold text, but singles stores neither partners nor their flags.
    form.format = MatchFormat::singles;
    const MatchConfig singles = form.makeConfig(SportID::tennis);
    EXPECT_EQ(
        singles.team1, (TeamConfig { QStringLiteral("Halvecki"), std::nullopt, QStringLiteral("FR"), std::nullopt }));
    EXPECT_EQ(singles.team2, (TeamConfig { QStringLiteral("Temaroz"), std::nullopt, std::nullopt, std::nullopt }));
}

TEST(MatchConfigForm, ANewVisitStartsFromTheStoredConfigurationFittedToTheSport)
{
    MatchConfig stored;
    stored.sport = SportID::tennis;
    stored.format = MatchFormat::doubles;
    stored.team1 = { QStringLiteral("Ann"), QStringLiteral("Cid"), QStringLiteral("FR"), QStringLiteral("ES") };
    stored.team2 = { QStringLiteral("Bea"), QStringLiteral("Dan"), std::nullopt, std::nullopt };
    stored.numberOfSets = 1;
    stored.logoURL = QUrl::fromLocalFile(QStringLiteral("/logos/club.png"));
    MatchConfig fiveSets = stored;
    fiveSets.numberOfSets = 5;

    // These rows show how load settles the format and the set count. With nothing stored, the form
    // is singles with 5 sets for table tennis and squash and 3 for the other sports listed. A
    // stored doubles config stays doubles for tennis and padel but becomes singles for volleyball
    // and pickleball. A stored 1 set stays for tennis and padel but becomes 3 for volleyball, and
    // a stored 5 stays for volleyball but becomes 3 for pickleball.
    const struct {
        const char* name;
        std::optional<MatchConfig> stored;
        SportID sport;
        MatchFormat format;
        qint64 sets;
    } rows[] = {
        { "empty tennis", std::nullopt, SportID::tennis, MatchFormat::singles, 3 },
        { "empty volleyball", std::nullopt, SportID::volleyball, MatchFormat::singles, 3 },
        { "empty table tennis", std::nullopt, SportID::tableTennis, MatchFormat::singles, 5 },
        { "empty squash", std::nullopt, SportID::squash, MatchFormat::singles, 5 },
        { "empty badminton", std::nullopt, SportID::badminton, MatchFormat::singles, 3 },
        { "stored, same sport", stored, SportID::tennis, MatchFormat::doubles, 1 },
        { "stored, padel", stored, SportID::padel, MatchFormat::doubles, 1 },
        { "1 set, now volleyball", stored, SportID::volleyball, MatchFormat::singles, 3 },
        { "5 sets, now volleyball", fiveSets, SportID::volleyball, MatchFormat::singles, 5 },
        { "5 sets, now pickleball", fiveSets, SportID::pickleball, MatchFormat::singles, 3 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const MatchConfigForm form = MatchConfigForm::load(row.stored, row.sport);
        EXPECT_EQ(form.format, row.format);
        EXPECT_EQ(form.numberOfSets, row.sets);
        if (row.stored) {
            // Names, flags, partners and logo come over whatever the sport.
            EXPECT_EQ(form.p1Name, QStringLiteral("Ann"));
            EXPECT_EQ(form.p1Partner, QStringLiteral("Cid"));
            EXPECT_EQ(form.p1Flag1, QStringLiteral("FR"));
            EXPECT_EQ(form.p1Flag2, QStringLiteral("ES"));
            EXPECT_EQ(form.p2Name, QStringLiteral("Bea"));
            EXPECT_EQ(form.p2Partner, QStringLiteral("Dan"));
            // A flag stored as nullopt comes back as an empty field.
            EXPECT_EQ(form.p2Flag1, QString());
            EXPECT_EQ(form.logoURL, row.stored->logoURL);
        } else {
            // With nothing stored, the whole form is compared at once, so text left in any name,
            // partner, flag or logo field would fail.
            EXPECT_EQ(form, (MatchConfigForm { row.format, row.sets, {}, {}, {}, {}, {}, {}, {}, {}, {} }));
        }
    }
}

TEST(MatchConfigForm, SetCountsReadSetOrSets)
{
    // Only a count of 1 takes the singular.
    EXPECT_EQ(MatchConfigForm::setCountLabel(1), QStringLiteral("1 Set"));
    EXPECT_EQ(MatchConfigForm::setCountLabel(3), QStringLiteral("3 Sets"));
    EXPECT_EQ(MatchConfigForm::setCountLabel(7), QStringLiteral("7 Sets"));
}

// ---- Video import ------------------------------------------------------------------------------

TEST(VideoImport, MetaLineGivesSizeAndWholeMinutesAndSeconds)
{
    // The size is bytes / 1048576 with one decimal: 52428800 shows as 50.0, 1572864 as 1.5, and a
    // single byte as 0.0. The length is cut, not rounded, to whole seconds and shown as
    // minutes:seconds with no hours, so 4530.9 s reads 75:30 rather than 75:31, and 7200 s reads
    // 120:00. A positive length under a second still shows 0:00. A length of 0, NaN or infinity
    // leaves the time out, a missing size leaves the size out, and with both gone the line is
    // empty.
    const struct {
        std::optional<qint64> bytes;
        double duration;
        const char* meta;
    } rows[] = {
        { 52428800, 90, "50.0 MB · 1:30" },
        { 52428800, 0.4, "50.0 MB · 0:00" },
        { 1, 4530.9, "0.0 MB · 75:30" },
        { 1572864, 7200, "1.5 MB · 120:00" },
        { std::nullopt, 90, "1:30" }, // the file is gone
        { 52428800, 0, "50.0 MB" },
        { std::nullopt, 0, "" },
        { std::nullopt, kNaN, "" },
        { std::nullopt, kInfinity, "" },
    };
    // The rows run again in a German locale, whose decimal comma must not reach the text: 50.0
    // keeps its point.
    inLocales({ "C", "de_DE.UTF-8" }, [&](const char* locale) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << (row.bytes ? *row.bytes : -1) << " " << row.duration << " " << locale);
            EXPECT_EQ(VideoImportView::videoMetaString(row.bytes, row.duration), QString::fromUtf8(row.meta));
        }
    });
}

TEST(VideoImport, DropZoneLooks)
{
    // With a video loaded, the look is green with a 7% fill whether or not something is dragged
    // over it. Without a video, a drag shows the accent colour at the same 7%, and otherwise the
    // separator and surface colours are used. The last field is true in both looks without a video
    // and false in both looks with one.
    QColor green = DropZone::kGreen;
    QColor greenFill = green;
    greenFill.setAlphaF(0.07);
    QColor accentFill = DS::accent;
    accentFill.setAlphaF(0.07);
    const struct {
        bool hasVideo;
        bool dragging;
        DropZone::Look look;
    } rows[] = {
        { true, false, { green, greenFill, false } },
        { true, true, { green, greenFill, false } },
        { false, true, { DS::accent, accentFill, true } },
        { false, false, { DS::separator, DS::surface, true } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.hasVideo << row.dragging);
        EXPECT_EQ(DropZone::look(row.hasVideo, row.dragging), row.look);
    }
}

// The empty zone's border, probed along the straight part of its top edge: dashes of 8 on
// screen with gaps of 6, to a pixel.
TEST(VideoImport, DropZoneDashesAreEightOnSixOff)
{
    DropZone zone;
    zone.resize(520, 260);
    // grab renders the zone off screen at 520 by 260. No video has been given, so it draws the
    // separator border over the surface fill.
    const QImage image = zone.grab().toImage();
    const QColor border = DS::separator;
    const QColor fill = DS::surface;
    // This sums the red, green and blue differences. A pixel counts as border when it is nearer
    // the border colour than the fill, so antialiased edge pixels go to whichever they resemble
    // more.
    const auto distance = [](QRgb pixel, const QColor& colour) {
        return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green())
            + std::abs(qBlue(pixel) - colour.blue());
    };
    // The line is 2 wide along the top edge; its second row lies inside the fill.
    const int y = 1;
    // Eighteen pixels at each end are left out of the probe.
    const int cornerRoom = 18;
    std::vector<std::pair<bool, int>> runs; // on or off, length
    for (int x = cornerRoom; x < image.width() - cornerRoom; ++x) {
        const QRgb pixel = image.pixel(x, y);
        const bool on = distance(pixel, border) < distance(pixel, fill);
        // A new run starts whenever the pixel switches between border and fill; otherwise the
        // current run grows by one.
        if (runs.empty() || runs.back().first != on)
            runs.emplace_back(on, 0);
        ++runs.back().second;
    }
    // The first and last runs may be cut by the probe's ends.
    ASSERT_GT(runs.size(), 10u);
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
        const auto [on, length] = runs[i];
        // Each inner run must be within one pixel of 8 for a dash or 6 for a gap.
        EXPECT_NEAR(length, on ? 8 : 6, 1) << (on ? "dash" : "gap") << " #" << i;
    }
}

// ---- Step indicator ----------------------------------------------------------------------------

TEST(StepIndicator, CirclesShowPassedCurrentAndComingSteps)
{
    const QColor white = Qt::white;
    const QColor on = DS::accent;
    const QColor off = DS::separator;
    const QColor grey = DS::textSecondary;
    using C = StepIndicator::Circle;
    // A circle takes one of three looks. A passed step has the accent colour, both flags set and
    // the accent again last. The current step has the accent, white and the separator last. A
    // coming step has the separator, grey and the separator. The step equal to current gets the
    // current look, lower steps are passed, and higher ones are coming, so current 1 marks only
    // step 0 as passed.
    const struct {
        qint64 current;
        std::array<C, 5> circles;
    } rows[] = {
        { 1,
            { C { on, true, grey, true, on }, C { on, false, white, false, off }, C { off, false, grey, false, off },
                C { off, false, grey, false, off }, C { off, false, grey, false, off } } },
        { 2,
            { C { on, true, grey, true, on }, C { on, true, grey, true, on }, C { on, false, white, false, off },
                C { off, false, grey, false, off }, C { off, false, grey, false, off } } },
        { 3,
            { C { on, true, grey, true, on }, C { on, true, grey, true, on }, C { on, true, grey, true, on },
                C { on, false, white, false, off }, C { off, false, grey, false, off } } },
    };
    for (const auto& row : rows)
        for (qint64 step = 0; step < 5; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step << " seen from " << row.current);
            EXPECT_EQ(StepIndicator::circle(step, row.current), row.circles[std::size_t(step)]);
        }
}

} // namespace
