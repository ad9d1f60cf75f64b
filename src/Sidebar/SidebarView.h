#pragma once

#include "Sidebar/QueuedRebuild.h"

#include <QWidget>

#include <functional>

class AppState;
class Dialogs;
class InitialScoreSection;
class LiveScoreSection;
class MarkerListSection;
class PlainButton;
class QScrollArea;
class QUndoStack;
class SelectedMarkerEditor;

// The editor's right-hand column, 260 wide: the export button above a scrolling column of
// the live score, the initial score, the marker list and the selected marker's editor.
// `seekTo` is the editor's seek (a row's click moves the playhead to its marker);
// `onExport` opens the export sheet. Marker edits go onto `undoStack`, the window's.
class SidebarView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 260;

    SidebarView(AppState& state, QUndoStack& undoStack, Dialogs& dialogs, std::function<void(double seconds)> seekTo,
        std::function<void()> onExport, QWidget* parent = nullptr);

    PlainButton* exportButton() const { return m_export; }
    QScrollArea* scrollArea() const { return m_scroll; }
    LiveScoreSection* liveScoreSection() const { return m_liveScore; }
    InitialScoreSection* initialScoreSection() const { return m_initialScore; }
    MarkerListSection* markerListSection() const { return m_markerList; }
    SelectedMarkerEditor* selectedMarkerEditor() const { return m_markerEditor; }

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void refreshTexts();
    void chainTabOrder();

    AppState& m_state;
    std::function<void()> m_onExport;
    PlainButton* m_export;
    QWidget* m_column;
    QScrollArea* m_scroll;
    LiveScoreSection* m_liveScore;
    InitialScoreSection* m_initialScore;
    MarkerListSection* m_markerList;
    SelectedMarkerEditor* m_markerEditor;
    QueuedRebuild m_tabOrder;
};
