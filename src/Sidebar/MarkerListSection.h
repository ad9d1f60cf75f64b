#pragma once

#include "Sidebar/CSVImport.h"
#include "Sidebar/QueuedRebuild.h"

#include <QWidget>

#include <functional>
#include <vector>

class AppState;
class Dialogs;
class MarkerRowView;
class PlainButton;
class QLabel;
class QUndoStack;
class QVBoxLayout;

// The marker list: "Markers (n)" with the add and CSV-import buttons, the import's error
// line, and a row per marker in stored order (or the hint while there is none). A row's
// click selects its marker and seeks to its start; its delete button removes it.
//
// Rows are added and removed on the next turn of the event loop, so a row is never deleted
// while its own click is being handled; values and the selection change in place.
class MarkerListSection final : public QWidget {
    Q_OBJECT

public:
    MarkerListSection(AppState& state, QUndoStack& undoStack, Dialogs& dialogs, std::function<void(double)> seekTo,
        QWidget* parent = nullptr);

    // A marker at the playhead with the score in force ("Add Marker" step, saved).
    void addMarker();
    // Asks for a CSV file and, once read on a worker, replaces every marker with its markers
    // (one "Import Markers" step, saved) or shows why it could not.
    void importCSV();

    PlainButton* addButton() const { return m_add; }
    PlainButton* importButton() const { return m_import; }
    QLabel* headerLabel() const { return m_header; }
    QLabel* errorLabel() const { return m_error; }
    QLabel* hintLabel() const { return m_hint; }
    const std::vector<MarkerRowView*>& rows() const { return m_rows; }
    CSVImport& csvImport() const { return *m_csvImport; }

signals:
    // Rows were added or removed.
    void rebuilt();

private:
    void refresh();
    void refreshSelection();
    void rebuildRows();
    void applyImport(const CSVImport::Result& result);

    AppState& m_state;
    QUndoStack& m_undoStack;
    Dialogs& m_dialogs;
    std::function<void(double)> m_seekTo;
    QLabel* m_header;
    PlainButton* m_add;
    PlainButton* m_import;
    QLabel* m_error;
    QLabel* m_hint;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    std::vector<MarkerRowView*> m_rows;
    CSVImport* m_csvImport;
    QueuedRebuild m_rebuild;
};
