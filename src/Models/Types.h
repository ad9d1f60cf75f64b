#pragma once

#include "Platform/Json.h"
#include "Platform/RawEnum.h"
#include "Utils/Language.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

// The value types of a match and its score. Plain values: copied on assignment, compared
// field by field, safe to read on any thread. Nothing here checks or normalises a score:
// the program keeps no scoring rules.

// ---- Identifiers picked from fixed lists ----------------------------------------------

enum class SportID { tennis, padel, volleyball, badminton, tableTennis, squash, pickleball };

enum class TemplateID {
    classic,
    dark,
    broadcast,
    minimal,
    gradient,
    retro,
    stacked,
    terravine,
    wimbledon,
    nightsession,
    volleyArena,
    volleyCourt,
    volleyNeon,
    volleyMinimal,
    badmintonSmash,
    badmintonGym,
    badmintonNeon,
    badmintonMinimal,
    ttClassic,
    ttNeon,
    ttRetro,
    ttMinimal,
    squashCourt,
    squashDark,
    squashNeon,
    squashMinimal,
    pickleballClassic,
    pickleballNeon,
    pickleballMinimal,
    pickleballRetro,
};

enum class WatermarkCorner { topLeft, topRight, bottomLeft, bottomRight };

enum class MatchFormat { singles, doubles };

enum class GamePoint { zero, fifteen, thirty, forty, deuce, advantage };

QString displayName(SportID sport);
QString imageName(SportID sport);
QString emoji(SportID sport);
std::vector<qint64> numberOfSetsOptions(SportID sport);
qint64 defaultNumberOfSets(SportID sport);
bool usesTennisScoring(SportID sport);
bool supportsDoubles(SportID sport);

QString displayName(TemplateID id);
QString description(TemplateID id);
SportID sport(TemplateID id);

QString displayName(Language language);
QString flag(Language language);

QString displayName(WatermarkCorner corner);

// "0", "15", "30", "40", "40" (deuce) and "Ad".
QString displayString(GamePoint point);

// ---- Score values ---------------------------------------------------------------------

// The most sets a score holds. No match has more; a document or CSV file that asks for more
// is refused rather than cut short (and what it asks for could exhaust memory), and the
// initial score of a configuration asking for more holds this many.
inline constexpr qint64 kMaxSets = 100;

struct GameScore {
    GamePoint team1 = GamePoint::zero;
    GamePoint team2 = GamePoint::zero;
    bool operator==(const GameScore&) const = default;
};

struct SetScore {
    qint64 team1 = 0;
    qint64 team2 = 0;
    std::optional<qint64> tiebreak;

    // One side's count, with the tie-break points in brackets for the side that did not
    // win the set (team 2 wins a set of equal counts); any team other than 1 is team 2.
    QString displayScore(qint64 forTeam) const;
    // Whether the counts are those of a set decided in a tie-break: the higher at least 7
    // and exactly one more than the lower (7-6, 6-7, 8-7, 25-24; not 6-5, 7-5, 7-7, 6-6), in
    // any sport and whatever `tiebreak` holds. The set editor keeps tie-break points only
    // then, and the scoreboards draw them only then.
    bool qualifiesForTiebreak() const;
    bool operator==(const SetScore&) const = default;
};

struct ScoreState {
    std::vector<SetScore> sets;
    GameScore currentGame;
    qint64 servingTeam = 1;
    bool operator==(const ScoreState&) const = default;
};

struct PointGameScore {
    qint64 team1 = 0;
    qint64 team2 = 0;
    bool operator==(const PointGameScore&) const = default;
};

struct PointScoreState {
    std::vector<SetScore> sets;
    PointGameScore currentGame;
    qint64 servingTeam = 1;
    bool operator==(const PointScoreState&) const = default;
};

// Either kind of score: `tennis` (ScoreState) or `points` (PointScoreState). A tennis
// score never equals a points score.
using SportScoreState = std::variant<ScoreState, PointScoreState>;

// The sets and serving side, which both kinds of score share.
const std::vector<SetScore>& sets(const SportScoreState& score);
qint64 servingTeam(const SportScoreState& score);

// ---- Match configuration --------------------------------------------------------------

struct TeamConfig {
    QString player1;
    std::optional<QString> player2;
    std::optional<QString> flag1;
    std::optional<QString> flag2;

    // Names without flags: "A / B" when a partner name is present, whatever the format.
    QString displayName() const;
    // The names line every scoreboard draws: flags as regional-indicator pairs followed by
    // a blank; the partner only in doubles.
    QString flagDisplayName(MatchFormat format) const;
    // Two-letter country code to its flag and a blank; empty when it cannot be one.
    static QString flagEmoji(const std::optional<QString>& code);

    bool operator==(const TeamConfig&) const = default;
};

struct MatchConfig {
    SportID sport = SportID::tennis;
    MatchFormat format = MatchFormat::singles;
    TeamConfig team1;
    TeamConfig team2;
    qint64 numberOfSets = 1;
    std::optional<QUrl> logoURL;

    bool operator==(const MatchConfig&) const = default;
};

// ---- Timeline ---------------------------------------------------------------------------

// The whole score in force from `startTime` (seconds on the source timeline) on.
struct Marker {
    QUuid id;
    double startTime = 0;
    SportScoreState score;
    std::optional<QString> label;

    bool operator==(const Marker&) const = default;
};

// A stored range of the video; kept and written back, used by nothing else.
struct CutZone {
    QUuid id;
    double start = 0;
    double end = 0;

    bool operator==(const CutZone&) const = default;
};

// ---- Raw value tables -------------------------------------------------------------------

template <> struct RawEnumTable<SportID> {
    static constexpr std::array<std::pair<SportID, const char*>, 7> cases { {
        { SportID::tennis, "tennis" },
        { SportID::padel, "padel" },
        { SportID::volleyball, "volleyball" },
        { SportID::badminton, "badminton" },
        { SportID::tableTennis, "tableTennis" },
        { SportID::squash, "squash" },
        { SportID::pickleball, "pickleball" },
    } };
};

template <> struct RawEnumTable<TemplateID> {
    static constexpr std::array<std::pair<TemplateID, const char*>, 30> cases { {
        { TemplateID::classic, "classic" },
        { TemplateID::dark, "dark" },
        { TemplateID::broadcast, "broadcast" },
        { TemplateID::minimal, "minimal" },
        { TemplateID::gradient, "gradient" },
        { TemplateID::retro, "retro" },
        { TemplateID::stacked, "stacked" },
        { TemplateID::terravine, "terravine" },
        { TemplateID::wimbledon, "wimbledon" },
        { TemplateID::nightsession, "nightsession" },
        { TemplateID::volleyArena, "volleyArena" },
        { TemplateID::volleyCourt, "volleyCourt" },
        { TemplateID::volleyNeon, "volleyNeon" },
        { TemplateID::volleyMinimal, "volleyMinimal" },
        { TemplateID::badmintonSmash, "badmintonSmash" },
        { TemplateID::badmintonGym, "badmintonGym" },
        { TemplateID::badmintonNeon, "badmintonNeon" },
        { TemplateID::badmintonMinimal, "badmintonMinimal" },
        { TemplateID::ttClassic, "ttClassic" },
        { TemplateID::ttNeon, "ttNeon" },
        { TemplateID::ttRetro, "ttRetro" },
        { TemplateID::ttMinimal, "ttMinimal" },
        { TemplateID::squashCourt, "squashCourt" },
        { TemplateID::squashDark, "squashDark" },
        { TemplateID::squashNeon, "squashNeon" },
        { TemplateID::squashMinimal, "squashMinimal" },
        { TemplateID::pickleballClassic, "pickleballClassic" },
        { TemplateID::pickleballNeon, "pickleballNeon" },
        { TemplateID::pickleballMinimal, "pickleballMinimal" },
        { TemplateID::pickleballRetro, "pickleballRetro" },
    } };
};

template <> struct RawEnumTable<WatermarkCorner> {
    static constexpr std::array<std::pair<WatermarkCorner, const char*>, 4> cases { {
        { WatermarkCorner::topLeft, "topLeft" },
        { WatermarkCorner::topRight, "topRight" },
        { WatermarkCorner::bottomLeft, "bottomLeft" },
        { WatermarkCorner::bottomRight, "bottomRight" },
    } };
};

template <> struct RawEnumTable<MatchFormat> {
    static constexpr std::array<std::pair<MatchFormat, const char*>, 2> cases { {
        { MatchFormat::singles, "singles" },
        { MatchFormat::doubles, "doubles" },
    } };
};

template <> struct RawEnumTable<GamePoint> {
    static constexpr std::array<std::pair<GamePoint, const char*>, 6> cases { {
        { GamePoint::zero, "zero" },
        { GamePoint::fifteen, "fifteen" },
        { GamePoint::thirty, "thirty" },
        { GamePoint::forty, "forty" },
        { GamePoint::deuce, "deuce" },
        { GamePoint::advantage, "advantage" },
    } };
};

// ---- JSON coding ------------------------------------------------------------------------
// Keys are the field names; optional fields without a value are left out. Writing a time
// that is not finite throws Json::Error.

namespace Json {

QJsonValue encode(const GameScore& value);
QJsonValue encode(const SetScore& value);
QJsonValue encode(const ScoreState& value);
QJsonValue encode(const PointGameScore& value);
QJsonValue encode(const PointScoreState& value);
QJsonValue encode(const SportScoreState& value);
QJsonValue encode(const TeamConfig& value);
QJsonValue encode(const MatchConfig& value);
QJsonValue encode(const Marker& value);
QJsonValue encode(const CutZone& value);

template <> SportID decode<SportID>(const Reader& reader);
template <> TemplateID decode<TemplateID>(const Reader& reader);
template <> Language decode<Language>(const Reader& reader);
template <> WatermarkCorner decode<WatermarkCorner>(const Reader& reader);
template <> MatchFormat decode<MatchFormat>(const Reader& reader);
template <> GamePoint decode<GamePoint>(const Reader& reader);
template <> GameScore decode<GameScore>(const Reader& reader);
template <> SetScore decode<SetScore>(const Reader& reader);
template <> ScoreState decode<ScoreState>(const Reader& reader);
template <> PointGameScore decode<PointGameScore>(const Reader& reader);
template <> PointScoreState decode<PointScoreState>(const Reader& reader);
template <> SportScoreState decode<SportScoreState>(const Reader& reader);
template <> TeamConfig decode<TeamConfig>(const Reader& reader);
template <> MatchConfig decode<MatchConfig>(const Reader& reader);
template <> Marker decode<Marker>(const Reader& reader);
template <> CutZone decode<CutZone>(const Reader& reader);

// A JSON array of values, each written with `encode`.
template <typename T> QJsonArray encodeArray(const std::vector<T>& values)
{
    QJsonArray out;
    for (const T& v : values)
        out.append(encode(v));
    return out;
}

} // namespace Json
