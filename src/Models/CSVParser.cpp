#include "Models/CSVParser.h"

#include "Models/CSVParseError.h"
#include "Models/CSVSetCountError.h"
#include "Utils/CrashReporting/ErrorReporting.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

constexpr qsizetype kMinFields = 7;
constexpr qsizetype kFirstSetField = 5;
constexpr char16_t kByteOrderMark = 0xFEFF;

bool isNewline(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// The tab and the Unicode space separators (general category Zs).
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0009 || u == 0x0020 || u == 0x00A0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x202F
        || u == 0x205F || u == 0x3000;
}

QString trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

struct Line {
    QString text; // trimmed
    qint64 number; // one-based, as an editor counts them
};

// Every newline character ends a piece; a line feed right after a carriage return ends an
// empty piece but no further line.
std::vector<Line> lines(QStringView text)
{
    std::vector<Line> out;
    qsizetype start = 0;
    qint64 number = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isNewline(text[i])) {
            out.push_back({ trimmed(text.mid(start, i - start)), number });
            start = i + 1;
            if (!(text[i] == u'\n' && i > 0 && text[i - 1] == u'\r'))
                ++number;
        }
    }
    out.push_back({ trimmed(text.mid(start)), number });
    return out;
}

// A whole field as a double, in the C locale whatever the user's: qApp sets the user's
// locale, in which "1.5" may not be a number at all.
std::optional<double> wholeDouble(const QString& field)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = field.toUtf8();
    if (bytes.isEmpty() || !cLocale)
        return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

// An optional sign and the digits 0-9 only, within the 64-bit range.
std::optional<qint64> wholeInteger(const QString& field)
{
    const qsizetype digitsFrom = (field.startsWith(u'+') || field.startsWith(u'-')) ? 1 : 0;
    if (field.size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < field.size(); ++i)
        if (field[i] < u'0' || field[i] > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = field.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

GamePoint gamePoint(const QString& field)
{
    const QString token = field.toLower();
    if (token == u"15")
        return GamePoint::fifteen;
    if (token == u"30")
        return GamePoint::thirty;
    if (token == u"40")
        return GamePoint::forty;
    if (token == u"deuce" || token == u"d")
        return GamePoint::deuce;
    if (token == u"ad" || token == u"adv" || token == u"advantage")
        return GamePoint::advantage;
    return GamePoint::zero;
}

std::optional<Marker> parseLine(const Line& line)
{
    // Counted before anything is split: a line of a million set columns is refused at once.
    const qsizetype fieldCount = line.text.count(u',') + 1;
    if (fieldCount < kMinFields)
        return std::nullopt;
    if ((fieldCount - kFirstSetField) / 2 > kMaxSets)
        throw CSVSetCountError(line.number);
    const QStringList fields = line.text.split(u',');
    const std::optional<double> startTime = wholeDouble(trimmed(fields[0]));
    // A time that is not finite is never in force and could never be saved.
    if (!startTime || !std::isfinite(*startTime))
        return std::nullopt;
    const std::optional<qint64> serving = wholeInteger(trimmed(fields[2]));
    if (serving != 1 && serving != 2)
        return std::nullopt;

    ScoreState score;
    score.servingTeam = *serving;
    score.currentGame = { gamePoint(trimmed(fields[3])), gamePoint(trimmed(fields[4])) };
    for (qsizetype i = kFirstSetField; i + 1 < fields.size(); i += 2)
        score.sets.push_back({ wholeInteger(trimmed(fields[i])).value_or(0),
            wholeInteger(trimmed(fields[i + 1])).value_or(0), std::nullopt });

    Marker marker;
    marker.id = QUuid::createUuid();
    marker.startTime = *startTime;
    marker.score = std::move(score);
    if (QString label = trimmed(fields[1]); !label.isEmpty())
        marker.label = std::move(label);
    return marker;
}

// The report goes to the reporter's own worker; the parser does not wait for it.
void reportNoMarkers(qint64 candidateLines)
{
    ErrorReporting::report(CSVParseError(candidateLines), { { QStringLiteral("step"), QStringLiteral("csv_import") } });
}

} // namespace

namespace CSVParser {

std::vector<Marker> parseMarkers(const QString& csv)
{
    // Spreadsheets often start their UTF-8 export with a byte-order mark.
    QStringView text(csv);
    if (text.startsWith(QChar(kByteOrderMark)))
        text = text.mid(1);

    std::vector<Marker> markers;
    qint64 candidates = 0;
    for (const Line& line : lines(text)) {
        if (line.text.isEmpty() || line.text.startsWith(u'#') || line.text.toLower().startsWith(u"starttime"))
            continue;
        ++candidates;
        if (auto marker = parseLine(line))
            markers.push_back(std::move(*marker));
    }
    std::stable_sort(
        markers.begin(), markers.end(), [](const Marker& a, const Marker& b) { return a.startTime < b.startTime; });

    if (markers.empty() && candidates > 0)
        reportNoMarkers(candidates);
    return markers;
}

} // namespace CSVParser
