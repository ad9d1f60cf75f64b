/*
 * Builds one row per set of the bound score and keeps those rows current. rebuildRows reads the
 * set count once and makes the rows. refresh then updates texts and values in place; when the
 * count no longer matches the rows, it schedules a queued rebuild instead of rebuilding inside the
 * call. Every stepper writes through m_score, whose setter refreshes right after each write.
 * Tie-break widgets are made per row, only once a set needs them.
 */
#include "Sidebar/SetScoreEditor.h"

#include "Components/TextLabel.h"
#include "Models/AppState.h"
#include "Sidebar/ScoreBindings.h"
#include "Sidebar/SidebarStyle.h"
#include "Sidebar/Stepper.h"
#include "Utils/DesignTokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kTitleWidth = 36;
constexpr int kCountWidth = 20;
constexpr int kTiebreakWidth = 28;

// One count of a set, through the set's binding, so that each change re-applies the
// tie-break rule.
Binding<qint64> countBinding(const Binding<SetScore>& set, qint64 SetScore::*field)
{
    return {
        [set, field] { return set.get().*field; },
        [set, field](const qint64& value) {
            // Copying the whole set first keeps the other count and the tie-break as they are, so
            // only the member the pointer names changes.
            SetScore changed = set.get();
            changed.*field = value;
            set.set(changed);
        },
    };
}

} // namespace

SetScoreEditor::SetScoreEditor(Binding<SportScoreState> score, AppState& state, QWidget* parent)
    : QWidget(parent)
    // Each write is followed by a fresh look at the bound score, whatever the owner does
    // with the write (an equal value stored again tells nobody).
    , m_score { score.get,
        [this, write = score.set](const SportScoreState& value) {
            write(value);
            refresh();
        },
        score.peek }
    , m_state(state)
    , m_heading(SidebarStyle::editorHeading(this))
    , m_layout(new QVBoxLayout(this))
    , m_rebuild(this, [this] { rebuildRows(); })
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_layout->addWidget(m_heading);
    rebuildRows();
}

void SetScoreEditor::rebuildRows()
{
    for (const Row& row : m_rows)
        QueuedRebuild::retire(row.widget);
    m_rows.clear();
    // The count is read once here. Each row's steppers bind to their set by index, so after a
    // change of count the rows can point at indexes that no longer exist until the next rebuild.
    const qint64 count = m_score.read([](const SportScoreState& score) { return qint64(sets(score).size()); });
    for (qint64 i = 0; i < count; ++i) {
        m_rows.push_back(makeRow(i));
        m_layout->addWidget(m_rows.back().widget);
    }
    // makeRow leaves titles, accessible names and values empty, so the new rows only show content
    // after this call.
    refresh();
}

SetScoreEditor::Row SetScoreEditor::makeRow(qint64 index)
{
    // Both team steppers share this set binding, and each writes only its own count through
    // countBinding.
    const Binding<SetScore> set = ScoreBindings::setBinding(m_score, index);
    // Value-initialised so that both tie-break pointers start null. refreshRow tests them to know
    // whether makeTiebreak has run for this row.
    Row row {};
    row.widget = new QWidget(this);
    row.title = TextLabel::make({}, SidebarStyle::caption(), DS::textSecondary, row.widget);
    row.title->setFixedWidth(kTitleWidth);
    row.team1 = new Stepper(countBinding(set, &SetScore::team1), row.widget);
    row.team1->setLabelWidth(kCountWidth);
    auto* dash = TextLabel::make(QStringLiteral("\u2013"), font(), DS::textSecondary, row.widget);
    row.team2 = new Stepper(countBinding(set, &SetScore::team2), row.widget);
    row.team2->setLabelWidth(kCountWidth);

    row.layout = new QHBoxLayout(row.widget);
    row.layout->setContentsMargins(0, 0, 0, 0);
    row.layout->setSpacing(8);
    row.layout->addWidget(row.title);
    row.layout->addWidget(row.team1);
    row.layout->addWidget(dash);
    row.layout->addWidget(row.team2);
    row.layout->addStretch(1);
    return row;
}

void SetScoreEditor::makeTiebreak(Row& row, qint64 index)
{
    // Made when the set first qualifies: most sets never do, and a score may hold many.
    row.tiebreakTitle = TextLabel::make(QStringLiteral("TB"), SidebarStyle::caption(), DS::textSecondary, row.widget);
    row.tiebreakTitle->setContentsMargins(4, 0, 0, 0);
    row.tiebreak = new Stepper(ScoreBindings::tiebreakBinding(m_score, index), row.widget);
    row.tiebreak->setLabelWidth(kTiebreakWidth);
    row.tiebreak->setLabelColor(DS::textSecondary);
    row.tiebreak->setLabelFormat([](qint64 points) { return QStringLiteral("(%1)").arg(points); });
    // Before the stretch, after the team 2 stepper.
    const int end = row.layout->count() - 1;
    row.layout->insertWidget(end, row.tiebreakTitle);
    row.layout->insertWidget(end + 1, row.tiebreak);
}

void SetScoreEditor::refresh()
{
    m_heading->setText(m_state.t(L10nKey::sets));
    m_score.read([this](const SportScoreState& score) {
        // A mismatch only schedules the rebuild. The current rows are still refreshed below
        // against this same score.
        if (qsizetype(sets(score).size()) != rowCount())
            m_rebuild.schedule();
        for (size_t i = 0; i < m_rows.size(); ++i)
            refreshRow(m_rows[i], qint64(i), score);
    });
}

void SetScoreEditor::refreshRow(Row& row, qint64 index, const SportScoreState& score)
{
    const QString setTitle = m_state.t(L10nKey::setLabel) + QLatin1Char(' ') + QString::number(index + 1);
    row.title->setText(setTitle);
    const QString team1 = m_state.t(L10nKey::team1);
    const QString team2 = m_state.t(L10nKey::team2);
    // setName returns early when neither the name nor the language-dependent arrow text changed,
    // so calling it on every refresh costs little.
    row.team1->setName(setTitle + QLatin1Char(' ') + team1, m_state.language());
    row.team2->setName(setTitle + QLatin1Char(' ') + team2, m_state.language());
    // A row that outlived its set (its rebuild is pending) reads as 0-0 and shows no TB.
    const SetScore set = ScoreBindings::setAt(score, index);
    row.team1->showValue(set.team1);
    row.team2->showValue(set.team2);
    const bool tiebreak = set.qualifiesForTiebreak();
    // Once made, the tie-break stays in the row; when the set stops qualifying it is only hidden.
    if (tiebreak && !row.tiebreak)
        makeTiebreak(row, index);
    if (!row.tiebreak)
        return;
    row.tiebreak->setName(setTitle + QStringLiteral(" TB"), m_state.language());
    row.tiebreakTitle->setVisible(tiebreak);
    row.tiebreak->setVisible(tiebreak);
    // A qualifying set with no tie-break value yet shows 0.
    row.tiebreak->showValue(set.tiebreak.value_or(0));
}
