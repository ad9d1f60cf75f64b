/*
 * Turns the match configuration form's plain strings into a MatchConfig and back. Validity, flag
 * codes and stored names all go through trimmed, so what isValid accepts is exactly what
 * makeConfig stores. load reverses makeConfig for a stored configuration and then fits the set
 * count and format to the current sport.
 */
#include "Steps/Step2_MatchConfig/MatchConfigForm.h"

#include <algorithm>

namespace {

bool isTrimmedAway(QChar c)
{
    // Tabs are listed apart because Unicode files them under control characters rather than space
    // separators; line breaks belong to neither and are kept.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Partner and partner flag are read only in doubles, so a partner typed before switching to
// singles stays in the form yet never reaches the configuration.
TeamConfig team(
    MatchFormat format, const QString& name, const QString& partner, const QString& flag, const QString& partnerFlag)
{
    TeamConfig result;
    result.player1 = MatchConfigForm::trimmed(name);
    result.flag1 = MatchConfigForm::flagCode(flag);
    if (format == MatchFormat::doubles) {
        result.player2 = MatchConfigForm::trimmed(partner);
        result.flag2 = MatchConfigForm::flagCode(partnerFlag);
    }
    return result;
}

} // namespace

QString MatchConfigForm::trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Two scans toward each other; an all-space text leaves begin equal to end and yields an empty
    // string.
    while (begin < end && isTrimmedAway(text[begin]))
        ++begin;
    while (end > begin && isTrimmedAway(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QString> MatchConfigForm::flagCode(const QString& text)
{
    const QString code = trimmed(text);
    if (code.isEmpty())
        return std::nullopt;
    // QString::toUpper applies Unicode's full case mapping and ignores the locale.
    return code.toUpper();
}

QString MatchConfigForm::setCountLabel(qint64 count)
{
    // Only 1 takes the singular: 1 gives "1 Set", 0 and 5 give "0 Sets" and "5 Sets".
    return QString::number(count) + (count == 1 ? QStringLiteral(" Set") : QStringLiteral(" Sets"));
}

bool MatchConfigForm::isValid() const
{
    // A name of only spaces or tabs counts as empty.
    if (trimmed(p1Name).isEmpty() || trimmed(p2Name).isEmpty())
        return false;
    if (format == MatchFormat::doubles && (trimmed(p1Partner).isEmpty() || trimmed(p2Partner).isEmpty()))
        return false;
    return true;
}

MatchConfig MatchConfigForm::makeConfig(SportID sport) const
{
    MatchConfig config;
    config.sport = sport;
    config.format = format;
    config.team1 = team(format, p1Name, p1Partner, p1Flag1, p1Flag2);
    config.team2 = team(format, p2Name, p2Partner, p2Flag1, p2Flag2);
    config.numberOfSets = numberOfSets;
    config.logoURL = logoURL;
    return config;
}

MatchConfigForm MatchConfigForm::load(const std::optional<MatchConfig>& stored, SportID sport)
{
    MatchConfigForm form;
    if (stored) {
        form.format = stored->format;
        form.numberOfSets = stored->numberOfSets;
        form.p1Name = stored->team1.player1;
        // Absent optional parts load as empty strings, which makeConfig turns back into none or
        // empty names.
        form.p1Partner = stored->team1.player2.value_or(QString());
        form.p1Flag1 = stored->team1.flag1.value_or(QString());
        form.p1Flag2 = stored->team1.flag2.value_or(QString());
        form.p2Name = stored->team2.player1;
        form.p2Partner = stored->team2.player2.value_or(QString());
        form.p2Flag1 = stored->team2.flag1.value_or(QString());
        form.p2Flag2 = stored->team2.flag2.value_or(QString());
        form.logoURL = stored->logoURL;
    }
    // The stored count may come from another sport; a count missing from this sport's options is
    // replaced by its default, so a picker built from those options always has one segment to
    // check.
    const std::vector<qint64> options = numberOfSetsOptions(sport);
    if (std::find(options.begin(), options.end(), form.numberOfSets) == options.end())
        form.numberOfSets = defaultNumberOfSets(sport);
    // Applied after loading, so a stored doubles match becomes singles for a sport without
    // doubles; the stored partners stay in the form but are not used.
    if (!supportsDoubles(sport))
        form.format = MatchFormat::singles;
    return form;
}
