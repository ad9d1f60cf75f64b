/*
 * Shows the score at the playhead as two painted rows, one per team, or a note when there is no
 * live score or no match configuration. refresh() runs on every time, frame, marker, initial-score
 * and configuration change: rowContent turns the live score into one Row per team, and the table
 * repaints only when these differ from what it shows. The heading and note change only on a
 * language change.
 */
#include "Sidebar/LiveScoreSection.h"

#include "Components/TextLabel.h"
#include "Models/AppState.h"
#include "Sidebar/ServingDot.h"
#include "Sidebar/SidebarStyle.h"
#include "Utils/DesignTokens.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QVBoxLayout>

#include <variant>

namespace {

constexpr int kDotDiameter = 7;
constexpr qreal kDotOutlineOpacity = 0.3;
constexpr int kSpacing = 6;
// The current-game column has a fixed width, so its right-aligned values line up in both rows
// whatever their length.
constexpr int kGameWidth = 22;
constexpr int kRowPaddingX = 8;
constexpr int kRowPaddingY = 4;
constexpr qreal kCornerRadius = 6;

} // namespace

// Both rows, painted: a new value costs one repaint and never a layout pass, which matters
// while the playhead moves 30 times a second.
class LiveScoreTable final : public QWidget {
public:
    explicit LiveScoreTable(QWidget* parent)
        : QWidget(parent)
    {
        // Two rows plus the one-pixel gap between them.
        setFixedHeight(2 * rowHeight() + 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    const std::array<LiveScoreSection::Row, 2>& rows() const { return m_rows; }

    void setRows(const std::array<LiveScoreSection::Row, 2>& rows)
    {
        // Equal rows return at once: most playhead moves leave the score as it was, and this skips
        // both the accessible name and the repaint.
        if (rows == m_rows)
            return;
        m_rows = rows;
        QStringList spoken;
        for (const LiveScoreSection::Row& row : m_rows)
            spoken << QStringList { row.name, row.setGames.simplified(), row.game }.join(QLatin1Char(' ')).simplified();
        setAccessibleName(spoken.join(QStringLiteral(", ")));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The half-pixel inset puts the one-pixel outline on pixel centres, so it is drawn sharp.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outline;
        outline.addRoundedRect(box, kCornerRadius, kCornerRadius);
        painter.save();
        // The clip keeps the rows' square fills inside the rounded corners.
        painter.setClipPath(outline);
        const int height = rowHeight();
        paintRow(painter, QRect(0, 0, width(), height), m_rows[0], DS::surface);
        // The one-pixel gap between the rows shows the sidebar's background.
        paintRow(painter, QRect(0, height + 1, width(), height), m_rows[1], DS::background);
        // The clip is dropped before the outline, so the full stroke is drawn on top of the rows.
        painter.restore();
        painter.setPen(QPen(DS::separator, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }

private:
    static QFont nameFont() { return SidebarStyle::caption(); }
    static QFont setsFont() { return SidebarStyle::caption(); }
    static QFont gameFont() { return SidebarStyle::caption(QFont::Bold); }

    static int rowHeight()
    {
        const int text = std::max({ QFontMetrics(nameFont()).height(), QFontMetrics(setsFont()).height(),
            QFontMetrics(gameFont()).height(), kDotDiameter });
        // The tallest of the three fonts' lines and the dot, plus 4 pixels of padding above and
        // below.
        return text + 2 * kRowPaddingY;
    }

    static void paintRow(QPainter& painter, const QRect& row, const LiveScoreSection::Row& content, const QColor& fill)
    {
        painter.fillRect(row, fill);
        const QRect inner = row.adjusted(kRowPaddingX, kRowPaddingY, -kRowPaddingX, -kRowPaddingY);

        // The +0.5 centres the dot on the middle of the inner rectangle's central pixel row.
        const QRectF dot(inner.left(), inner.center().y() + 0.5 - kDotDiameter / 2.0, kDotDiameter, kDotDiameter);
        ServingDot::paint(painter, dot, content.serving, kDotOutlineOpacity);

        // Columns are laid from the right: the game in its fixed width at the inner edge, the sets
        // at their measured width kSpacing before it, and the name in whatever is left.
        const QRect game(inner.right() + 1 - kGameWidth, inner.top(), kGameWidth, inner.height());
        painter.setFont(gameFont());
        painter.setPen(DS::textPrimary);
        painter.drawText(game, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, content.game);

        const int setsWidth = QFontMetrics(setsFont()).horizontalAdvance(content.setGames);
        const QRect sets(game.left() - kSpacing - setsWidth, inner.top(), setsWidth, inner.height());
        painter.setFont(setsFont());
        painter.setPen(DS::textSecondary);
        painter.drawText(sets, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, content.setGames);

        // The name takes what is left and is cut to one line, but not to the line's height:
        // the marks over capitals rise above it, into the padding.
        const int nameLeft = int(dot.right()) + kSpacing;
        // A name width below zero, when sets and game already fill the row, is held at 0.
        const QRect name(nameLeft, inner.top(), std::max(0, sets.left() - kSpacing - nameLeft), inner.height());
        painter.setFont(nameFont());
        painter.setPen(DS::textPrimary);
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
            QFontMetrics(nameFont()).elidedText(content.name, Qt::ElideRight, name.width()));
    }

    std::array<LiveScoreSection::Row, 2> m_rows {};
};

LiveScoreSection::Row LiveScoreSection::rowContent(const SportScoreState& score, const MatchConfig& config, int team)
{
    Row row;
    row.name = (team == 1 ? config.team1 : config.team2).displayName();
    QStringList games;
    // One number per set for this team, joined by two spaces: sets 6-4 and 3-6 give "6  3" for
    // team 1 and "4  6" for team 2.
    for (const SetScore& set : sets(score))
        games << QString::number(team == 1 ? set.team1 : set.team2);
    row.setGames = games.join(QStringLiteral("  "));
    // A tennis point through displayString, a points game as its count; any other kind leaves the
    // game column empty.
    if (const auto* tennis = std::get_if<ScoreState>(&score))
        row.game = displayString(team == 1 ? tennis->currentGame.team1 : tennis->currentGame.team2);
    else if (const auto* points = std::get_if<PointScoreState>(&score))
        row.game = QString::number(team == 1 ? points->currentGame.team1 : points->currentGame.team2);
    row.serving = servingTeam(score) == team;
    return row;
}

LiveScoreSection::LiveScoreSection(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_heading(SidebarStyle::sectionHeader({}, this))
    , m_table(new LiveScoreTable(this))
    , m_noConfig(TextLabel::make({}, SidebarStyle::caption(), DS::textSecondary, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    layout->addWidget(m_heading);
    layout->addWidget(m_table);
    layout->addWidget(m_noConfig);

    // Each change that can move the live score or bring or remove the configuration refreshes the
    // rows.
    for (const auto signal : { &AppState::currentTimeChanged, &AppState::shownFrameChanged, &AppState::markersChanged,
             &AppState::initialScoreChanged, &AppState::matchConfigChanged })
        connect(&m_state, signal, this, &LiveScoreSection::refresh);
    // Only the heading and note are translated; the row names come from the configuration and
    // follow it through refresh.
    connect(&m_state, &AppState::languageChanged, this, &LiveScoreSection::retranslate);
    retranslate();
    refresh();
}

void LiveScoreSection::retranslate()
{
    m_heading->setText(m_state.t(L10nKey::liveScore));
    m_noConfig->setText(m_state.t(L10nKey::noConfig));
}

// Runs at every playhead move during playback: the rows and nothing else.
void LiveScoreSection::refresh()
{
    const std::optional<SportScoreState> score = m_state.liveScore();
    const std::optional<MatchConfig>& config = m_state.matchConfig();
    // Rows are shown only when both a live score and a configuration exist; otherwise the note
    // takes their place.
    const bool rows = score && config;
    if (rows)
        m_table->setRows({ rowContent(*score, *config, 1), rowContent(*score, *config, 2) });
    // Changes only with the configuration, never during playback.
    if (m_table->isVisibleTo(this) != rows)
        m_table->setVisible(rows);
    if (m_noConfig->isVisibleTo(this) != !rows)
        m_noConfig->setVisible(!rows);
}

std::optional<std::array<LiveScoreSection::Row, 2>> LiveScoreSection::shownRows() const
{
    // Empty while the note is shown, even though the table still holds the rows it last had.
    if (!m_table->isVisibleTo(this))
        return std::nullopt;
    return m_table->rows();
}
