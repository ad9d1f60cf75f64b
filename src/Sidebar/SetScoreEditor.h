#pragma once

#include "Models/Types.h"
#include "Sidebar/Binding.h"
#include "Sidebar/QueuedRebuild.h"

#include <QWidget>

#include <vector>

class AppState;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class Stepper;

// The per-set counts of a score of either kind: one row per set the score holds, "Set n",
// a stepper per team and, while the set qualifies for one, the tie-break stepper. It never
// adds or removes a set. Every click writes the whole score once through the binding.
class SetScoreEditor final : public QWidget {
    Q_OBJECT

public:
    SetScoreEditor(Binding<SportScoreState> score, AppState& state, QWidget* parent = nullptr);

    // Shows the bound score and the texts again, in place; a score with another number of
    // sets gets its rows on the next turn of the event loop.
    void refresh();

    qsizetype rowCount() const { return qsizetype(m_rows.size()); }

private:
    struct Row {
        QWidget* widget;
        QHBoxLayout* layout;
        QLabel* title;
        Stepper* team1;
        Stepper* team2;
        // Both none until the set first qualifies for a tie-break.
        QLabel* tiebreakTitle;
        Stepper* tiebreak;
    };

    void rebuildRows();
    Row makeRow(qint64 index);
    void makeTiebreak(Row& row, qint64 index);
    void refreshRow(Row& row, qint64 index, const SportScoreState& score);

    Binding<SportScoreState> m_score;
    AppState& m_state;
    QLabel* m_heading;
    QVBoxLayout* m_layout;
    std::vector<Row> m_rows;
    QueuedRebuild m_rebuild;
};
