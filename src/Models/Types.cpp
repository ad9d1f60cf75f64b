/*
 * Answers the fixed facts about sports, templates, languages, corners and game points from static
 * tables indexed by each enum's underlying value, so every table must follow its enum's
 * declaration order. It also builds the texts shown for sets, teams and flags, and reads and
 * writes each model type as JSON. Encoding adds optional fields only when they hold a value. A
 * score is written in the tagged form, with its kind beside it, and decoding reads that form back
 * through Json::Reader.
 */
#include "Models/Types.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// One row per sport: its name, its emoji and the set counts offered, the first of which is the
// default.
struct SportInfo {
    const char* displayName;
    const char* emoji;
    std::vector<qint64> setOptions;
};

// Rows in SportID declaration order.
const SportInfo& info(SportID sport)
{
    // Seven rows, one per SportID; the count must match the enum, since the row is chosen by the
    // enum's value.
    static const std::array<SportInfo, 7> rows { {
        { "Tennis", "\U0001F3BE", { 1, 3, 5 } },
        { "Padel", "\U0001F3BE", { 1, 3, 5 } },
        { "Volleyball", "\U0001F3D0", { 3, 5 } },
        { "Badminton", "\U0001F3F8", { 3 } },
        { "Table Tennis", "\U0001F3D3", { 5, 7 } },
        { "Squash", "\U0001F535", { 5 } },
        { "Pickleball", "\U0001F952", { 3 } },
    } };
    return rows[size_t(sport)];
}

struct TemplateInfo {
    const char* displayName;
    const char* description;
    SportID sport;
};

// Rows in TemplateID declaration order.
const TemplateInfo& info(TemplateID id)
{
    // Thirty rows, one per TemplateID. Each names the sport its template belongs to, which
    // sport(TemplateID) returns, so names such as "Minimal" recur across sports.
    static const std::array<TemplateInfo, 30> rows { {
        { "Classic", "Dark navy, clay-orange \u2014 Terra Vine feel", SportID::tennis },
        { "Dark Pro", "Pure black, gold game \u2014 ATP/WTA broadcast", SportID::tennis },
        { "Broadcast", "Blue/red split band \u2014 Eurosport style", SportID::tennis },
        { "Minimal", "Semi-transparent black \u2014 streaming/social", SportID::tennis },
        { "Gradient", "Blue\u2192purple frosted glass \u2014 modern/esports", SportID::tennis },
        { "Retro", "Dark green, gold border \u2014 Wimbledon vintage", SportID::tennis },
        { "Stacked", "Vertical card layout \u2014 modern ESPN style", SportID::tennis },
        { "Terra Vine", "Dark clay, terracotta \u2014 official Babolat style", SportID::tennis },
        { "Wimbledon", "Dark green, purple accent \u2014 Centre Court", SportID::tennis },
        { "Night Session", "Blue glassmorphism \u2014 stadium night feel", SportID::tennis },
        { "Arena", "Blue/yellow arena \u2014 FIVB broadcast style", SportID::volleyball },
        { "Court Side", "Wood court \u2014 indoor gymnasium feel", SportID::volleyball },
        { "Neon", "Dark bg, neon cyan \u2014 modern social", SportID::volleyball },
        { "Minimal", "Semi-transparent \u2014 streaming overlay", SportID::volleyball },
        { "Smash", "Dark blue/red \u2014 BWF broadcast style", SportID::badminton },
        { "Gymnasium", "Green/white \u2014 indoor gymnasium", SportID::badminton },
        { "Neon", "Dark purple, neon lime \u2014 modern", SportID::badminton },
        { "Minimal", "Semi-transparent \u2014 streaming overlay", SportID::badminton },
        { "Classic", "ITTF blue/white \u2014 official style", SportID::tableTennis },
        { "Neon", "Dark, neon orange \u2014 ping-pong ball", SportID::tableTennis },
        { "Retro", "Red/black \u2014 retro arcade feel", SportID::tableTennis },
        { "Minimal", "Semi-transparent \u2014 streaming overlay", SportID::tableTennis },
        { "Court", "Black/yellow \u2014 PSA broadcast style", SportID::squash },
        { "Dark Pro", "Charcoal/gold \u2014 dark pro", SportID::squash },
        { "Neon", "Dark, neon lime \u2014 modern", SportID::squash },
        { "Minimal", "Semi-transparent \u2014 streaming overlay", SportID::squash },
        { "Classic", "USA blue/gold \u2014 official style", SportID::pickleball },
        { "Neon", "Dark, neon teal \u2014 modern social", SportID::pickleball },
        { "Minimal", "Semi-transparent \u2014 streaming overlay", SportID::pickleball },
        { "Retro", "Dark, retro orange \u2014 vintage feel", SportID::pickleball },
    } };
    return rows[size_t(id)];
}

// The table texts are UTF-8 literals and are converted as such.
QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

QString displayName(SportID sport)
{
    return utf8(info(sport).displayName);
}
QString imageName(SportID sport)
{
    // The fixed prefix "sport_" followed by the sport's raw value in lower case.
    return QStringLiteral("sport_") + rawValue(sport).toLower();
}
QString emoji(SportID sport)
{
    return utf8(info(sport).emoji);
}
std::vector<qint64> numberOfSetsOptions(SportID sport)
{
    return info(sport).setOptions;
}

qint64 defaultNumberOfSets(SportID sport)
{
    // The first option offered: 1 for tennis and padel, 5 for table tennis. The fallback of 3
    // applies only to a sport with no options, and no row has none.
    const auto& options = info(sport).setOptions;
    return options.empty() ? 3 : options.front();
}

bool usesTennisScoring(SportID sport)
{
    // Tennis and padel use the tennis-style ScoreState and every other sport the PointScoreState,
    // as getInitialScore chooses.
    return sport == SportID::tennis || sport == SportID::padel;
}
bool supportsDoubles(SportID sport)
{
    // Doubles are offered for exactly the sports with tennis scoring.
    return usesTennisScoring(sport);
}

QString displayName(TemplateID id)
{
    return utf8(info(id).displayName);
}
QString description(TemplateID id)
{
    return utf8(info(id).description);
}
SportID sport(TemplateID id)
{
    return info(id).sport;
}

QString displayName(Language language)
{
    // Names in Language declaration order, each written in its own language.
    static const std::array<const char*, 7> names { "English", "Fran\u00e7ais", "Espa\u00f1ol", "Italiano", "Deutsch",
        "Svenska", "Portugu\u00eas" };
    return utf8(names[size_t(language)]);
}

QString flag(Language language)
{
    // Two-letter codes in Language order, turned into flag emoji; trimmed drops the space that
    // flagEmoji appends.
    static const std::array<const char*, 7> countries { "GB", "FR", "ES", "IT", "DE", "SE", "PT" };
    return TeamConfig::flagEmoji(QString::fromLatin1(countries[size_t(language)])).trimmed();
}

QString displayName(WatermarkCorner corner)
{
    // Corner names in WatermarkCorner declaration order.
    static const std::array<const char*, 4> names { "Top Left", "Top Right", "Bottom Left", "Bottom Right" };
    return utf8(names[size_t(corner)]);
}

QString displayString(GamePoint point)
{
    // Six texts in GamePoint order; two consecutive points both show "40".
    static const std::array<const char*, 6> texts { "0", "15", "30", "40", "40", "Ad" };
    return utf8(texts[size_t(point)]);
}

QString SetScore::displayScore(qint64 forTeam) const
{
    const qint64 count = forTeam == 1 ? team1 : team2;
    // Without a tiebreak, each team shows its game count alone.
    if (!tiebreak)
        return QString::number(count);
    // With a tiebreak only the set's loser shows it: a 7-6 set with tiebreak 5 shows "7" for team
    // 1 and "6(5)" for team 2.
    const qint64 winner = team1 > team2 ? 1 : 2;
    if (forTeam == winner)
        return QString::number(count);
    return QStringLiteral("%1(%2)").arg(count).arg(*tiebreak);
}

bool SetScore::qualifiesForTiebreak() const
{
    // 7-6 and 8-7 qualify; 7-5 and 6-5 do not.
    const qint64 high = std::max(team1, team2);
    const qint64 low = std::min(team1, team2);
    // high - 1 cannot overflow once high is at least 7, whatever a document stored.
    return high >= 7 && low == high - 1;
}

const std::vector<SetScore>& sets(const SportScoreState& score)
{
    // Both score kinds name their set list and serving team alike, so one generic lambda reads
    // either.
    return std::visit([](const auto& s) -> const std::vector<SetScore>& { return s.sets; }, score);
}

qint64 servingTeam(const SportScoreState& score)
{
    return std::visit([](const auto& s) { return s.servingTeam; }, score);
}

QString TeamConfig::displayName() const
{
    // An empty second player counts as none, so the first player's name stands alone.
    if (player2 && !player2->isEmpty())
        return player1 + QStringLiteral(" / ") + *player2;
    return player1;
}

QString TeamConfig::flagDisplayName(MatchFormat format) const
{
    // The second player and second flag appear only in doubles with a non-empty second player;
    // singles shows one flag and one name even when a second player is stored.
    const QString first = flagEmoji(flag1);
    if (format == MatchFormat::doubles && player2 && !player2->isEmpty())
        return first + player1 + QStringLiteral(" / ") + flagEmoji(flag2) + *player2;
    return first + player1;
}

QString TeamConfig::flagEmoji(const std::optional<QString>& code)
{
    if (!code)
        return {};
    // Two user-perceived characters, counted before upper-casing.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, *code);
    // Counting graphemes rejects codes such as "G" or "GBR" before any case change.
    int count = 0;
    while (graphemes.toNextBoundary() != -1)
        ++count;
    if (count != 2)
        return {};
    const QList<uint> scalars = code->toUpper().toUcs4();
    // Upper-casing can change the length, so at least two scalar values are checked for again.
    if (scalars.size() < 2)
        return {};
    QString out;
    for (int i = 0; i < 2; ++i) {
        const uint c = scalars[i];
        if (c < 0x41)
            return {};
        // 'A' (0x41) maps to U+1F1E6 and each later letter to the next symbol: "GB" gives U+1F1EC
        // then U+1F1E7.
        const uint indicator = c - 0x41 + 0x1F1E6;
        // Surrogates and values past U+10FFFF are not scalar values.
        if (indicator > 0x10FFFF || (indicator >= 0xD800 && indicator <= 0xDFFF))
            return {};
        const char32_t symbol = indicator;
        out += QString::fromUcs4(&symbol, 1);
    }
    // The trailing space separates the flag from the name that flagDisplayName appends after it.
    return out + QLatin1Char(' ');
}

// ---- JSON ------------------------------------------------------------------------------

namespace Json {

namespace {

// Takes the object by value, adds "sets" beside the keys already in it and returns it.
QJsonObject encodeSetList(const std::vector<SetScore>& sets, QJsonObject object)
{
    object.insert(QStringLiteral("sets"), encodeArray(sets));
    return object;
}

std::vector<SetScore> decodeSetList(const Reader& reader)
{
    const Reader list = reader.at(QStringLiteral("sets"));
    // The length is checked before any set is decoded, so an oversized list fails at once with the
    // limit in its message.
    if (list.value().toArray().size() > kMaxSets)
        list.fail(QStringLiteral("more than %1 sets").arg(kMaxSets));
    return list.map<SetScore>([](const Reader& r) { return r.as<SetScore>(); });
}

// An absent key gives nullopt; a present value is read as a string.
std::optional<QString> optionalString(const Reader& reader, const QString& key)
{
    if (auto v = reader.optional(key))
        return v->toString();
    return std::nullopt;
}

} // namespace

QJsonValue encode(const GameScore& value)
{
    return QJsonObject { { QStringLiteral("team1"), encode(value.team1) },
        { QStringLiteral("team2"), encode(value.team2) } };
}

QJsonValue encode(const SetScore& value)
{
    QJsonObject o { { QStringLiteral("team1"), value.team1 }, { QStringLiteral("team2"), value.team2 } };
    putOptional(o, QStringLiteral("tiebreak"), value.tiebreak, [](qint64 v) { return QJsonValue(v); });
    return o;
}

QJsonValue encode(const ScoreState& value)
{
    // Tennis and point states share this shape: "sets", "currentGame" and "servingTeam".
    return encodeSetList(value.sets,
        QJsonObject { { QStringLiteral("currentGame"), encode(value.currentGame) },
            { QStringLiteral("servingTeam"), value.servingTeam } });
}

QJsonValue encode(const PointGameScore& value)
{
    return QJsonObject { { QStringLiteral("team1"), value.team1 }, { QStringLiteral("team2"), value.team2 } };
}

QJsonValue encode(const PointScoreState& value)
{
    return encodeSetList(value.sets,
        QJsonObject { { QStringLiteral("currentGame"), encode(value.currentGame) },
            { QStringLiteral("servingTeam"), value.servingTeam } });
}

QJsonValue encode(const SportScoreState& value)
{
    // In the tagged form, "type" is "tennis" for a ScoreState and "points" otherwise, with the
    // state itself under "score"; decode<SportScoreState> reads it back.
    const bool tennis = std::holds_alternative<ScoreState>(value);
    return QJsonObject {
        { QStringLiteral("type"), tennis ? QStringLiteral("tennis") : QStringLiteral("points") },
        { QStringLiteral("score"), std::visit([](const auto& s) { return encode(s); }, value) },
    };
}

QJsonValue encode(const TeamConfig& value)
{
    QJsonObject o { { QStringLiteral("player1"), value.player1 } };
    const auto text = [](const QString& s) { return QJsonValue(s); };
    putOptional(o, QStringLiteral("player2"), value.player2, text);
    putOptional(o, QStringLiteral("flag1"), value.flag1, text);
    putOptional(o, QStringLiteral("flag2"), value.flag2, text);
    return o;
}

QJsonValue encode(const MatchConfig& value)
{
    QJsonObject o {
        { QStringLiteral("sport"), encode(value.sport) },
        { QStringLiteral("format"), encode(value.format) },
        { QStringLiteral("team1"), encode(value.team1) },
        { QStringLiteral("team2"), encode(value.team2) },
        { QStringLiteral("numberOfSets"), value.numberOfSets },
    };
    putOptional(o, QStringLiteral("logoURL"), value.logoURL,
        [](const QUrl& url) { return QJsonValue(QString::fromUtf8(url.toEncoded())); });
    return o;
}

QJsonValue encode(const Marker& value)
{
    // Times go through number, which is given the key's name for its error; a non-finite time
    // makes encoding throw Json::Error.
    QJsonObject o {
        { QStringLiteral("id"), uuidText(value.id) },
        { QStringLiteral("startTime"), number(value.startTime, QStringLiteral("startTime")) },
        { QStringLiteral("score"), encode(value.score) },
    };
    putOptional(o, QStringLiteral("label"), value.label, [](const QString& s) { return QJsonValue(s); });
    return o;
}

QJsonValue encode(const CutZone& value)
{
    return QJsonObject {
        { QStringLiteral("id"), uuidText(value.id) },
        { QStringLiteral("start"), number(value.start, QStringLiteral("start")) },
        { QStringLiteral("end"), number(value.end, QStringLiteral("end")) },
    };
}

template <> SportID decode<SportID>(const Reader& r)
{
    // Each enum is read through toEnum with its own fromRaw, which maps a stored raw value back to
    // the enum.
    return r.toEnum<SportID>(&fromRaw<SportID>);
}
template <> TemplateID decode<TemplateID>(const Reader& r)
{
    return r.toEnum<TemplateID>(&fromRaw<TemplateID>);
}
template <> Language decode<Language>(const Reader& r)
{
    return r.toEnum<Language>(&fromRaw<Language>);
}
template <> WatermarkCorner decode<WatermarkCorner>(const Reader& r)
{
    return r.toEnum<WatermarkCorner>(&fromRaw<WatermarkCorner>);
}
template <> MatchFormat decode<MatchFormat>(const Reader& r)
{
    return r.toEnum<MatchFormat>(&fromRaw<MatchFormat>);
}
template <> GamePoint decode<GamePoint>(const Reader& r)
{
    return r.toEnum<GamePoint>(&fromRaw<GamePoint>);
}

template <> GameScore decode<GameScore>(const Reader& r)
{
    return { r.at(QStringLiteral("team1")).as<GamePoint>(), r.at(QStringLiteral("team2")).as<GamePoint>() };
}

template <> SetScore decode<SetScore>(const Reader& r)
{
    SetScore s;
    s.team1 = r.at(QStringLiteral("team1")).toInteger();
    s.team2 = r.at(QStringLiteral("team2")).toInteger();
    // A tiebreak is read only when present; otherwise the set has none.
    if (auto tb = r.optional(QStringLiteral("tiebreak")))
        s.tiebreak = tb->toInteger();
    return s;
}

template <> ScoreState decode<ScoreState>(const Reader& r)
{
    return { decodeSetList(r), r.at(QStringLiteral("currentGame")).as<GameScore>(),
        r.at(QStringLiteral("servingTeam")).toInteger() };
}

template <> PointGameScore decode<PointGameScore>(const Reader& r)
{
    return { r.at(QStringLiteral("team1")).toInteger(), r.at(QStringLiteral("team2")).toInteger() };
}

template <> PointScoreState decode<PointScoreState>(const Reader& r)
{
    return { decodeSetList(r), r.at(QStringLiteral("currentGame")).as<PointGameScore>(),
        r.at(QStringLiteral("servingTeam")).toInteger() };
}

template <> SportScoreState decode<SportScoreState>(const Reader& r)
{
    const Reader type = r.at(QStringLiteral("type"));
    const QString kind = type.toString();
    if (kind == QStringLiteral("tennis"))
        return r.at(QStringLiteral("score")).as<ScoreState>();
    if (kind == QStringLiteral("points"))
        return r.at(QStringLiteral("score")).as<PointScoreState>();
    // Any kind other than the two that encode writes fails on the "type" reader itself, naming the
    // unknown kind.
    type.fail(QStringLiteral("unknown score kind \"%1\"").arg(kind));
}

template <> TeamConfig decode<TeamConfig>(const Reader& r)
{
    return { r.at(QStringLiteral("player1")).toString(), optionalString(r, QStringLiteral("player2")),
        optionalString(r, QStringLiteral("flag1")), optionalString(r, QStringLiteral("flag2")) };
}

template <> MatchConfig decode<MatchConfig>(const Reader& r)
{
    MatchConfig c;
    c.sport = r.at(QStringLiteral("sport")).as<SportID>();
    c.format = r.at(QStringLiteral("format")).as<MatchFormat>();
    c.team1 = r.at(QStringLiteral("team1")).as<TeamConfig>();
    c.team2 = r.at(QStringLiteral("team2")).as<TeamConfig>();
    c.numberOfSets = r.at(QStringLiteral("numberOfSets")).toInteger();
    if (auto logo = r.optional(QStringLiteral("logoURL"))) {
        const QUrl url(logo->toString(), QUrl::StrictMode);
        // Strict mode refuses malformed text; an invalid or an empty URL fails with the stored
        // text quoted.
        if (!url.isValid() || url.isEmpty())
            logo->fail(QStringLiteral("\"%1\" is not a URL").arg(logo->toString()));
        c.logoURL = url;
    }
    return c;
}

template <> Marker decode<Marker>(const Reader& r)
{
    return { r.at(QStringLiteral("id")).toUuid(), r.at(QStringLiteral("startTime")).toDouble(),
        r.at(QStringLiteral("score")).as<SportScoreState>(), optionalString(r, QStringLiteral("label")) };
}

template <> CutZone decode<CutZone>(const Reader& r)
{
    return { r.at(QStringLiteral("id")).toUuid(), r.at(QStringLiteral("start")).toDouble(),
        r.at(QStringLiteral("end")).toDouble() };
}

} // namespace Json
