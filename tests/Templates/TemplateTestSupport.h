#pragma once

#include "Models/Types.h"
#include "Templates/ScoreboardTemplate.h"
#include "Templates/TemplateRegistry.h"
#include "Templates/TemplateRenderer.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdlib>
#include <functional>
#include <vector>

// Builders and pixel probes shared by the template tests. Boards are drawn by
// TemplateRenderer::renderImage at scale 1, so a point is a pixel and the board's corner
// is at (10, 10).
namespace TemplateTest {

constexpr double kX = 10;
constexpr double kY = 10;

inline MatchConfig config(const QString& name1 = QStringLiteral("Ann"), const QString& name2 = QStringLiteral("Bea"),
    SportID sportID = SportID::tennis)
{
    MatchConfig c;
    c.sport = sportID;
    c.team1.player1 = name1;
    c.team2.player1 = name2;
    return c;
}

inline ScoreState tennisScore(std::vector<SetScore> sets, qint64 serving = 1)
{
    ScoreState s;
    s.sets = std::move(sets);
    s.servingTeam = serving;
    return s;
}

inline PointScoreState pointScore(std::vector<SetScore> sets, qint64 serving = 1)
{
    PointScoreState s;
    s.sets = std::move(sets);
    s.servingTeam = serving;
    return s;
}

inline const ScoreboardTemplate& templ(TemplateID id)
{
    return *TemplateRegistry::templateFor(id);
}

inline QImage render(
    TemplateID id, const SportScoreState& score, const MatchConfig& c = config(), const QImage& logo = {})
{
    TemplatePayload payload { score, c, {}, logo };
    return TemplateRenderer::renderImage(templ(id), payload, 1);
}

inline QColor pixel(const QImage& image, double x, double y)
{
    return image.pixelColor(int(x), int(y));
}

// Within `tolerance` on each of red, green, blue and alpha (0 to 255).
inline bool near(const QColor& actual, const QColor& expected, int tolerance = 3)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance
        && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

inline QString describe(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Pixels of `area` (pixel coordinates, inclusive) for which `test` holds.
inline int countPixels(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixelColor(x, y)))
                ++count;
    return count;
}

// Pixels of `area` that differ clearly from `background`: text drawn over it.
inline int inkPixels(const QImage& image, const QRect& area, const QColor& background)
{
    return countPixels(image, area, [&](const QColor& c) { return !near(c, background, 40); });
}

} // namespace TemplateTest
