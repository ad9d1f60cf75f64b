#pragma once

#include "Steps/Step4_Editor/TimelineMath.h"

#include <QWidget>

#include <functional>

class AppState;
class QLabel;
class QToolButton;
class TimelineTrackView;

// The zoomable timeline under the editor's transport bar: the times at the start, middle
// and end of the part of the video shown, the zoom buttons, the track (scrub, trim
// handles, marker pins) and, while a trim range is set, its times and a Reset button. The
// zoom starts at 1 each time the editor opens and is not saved.
class TimelineView final : public QWidget {
    Q_OBJECT

public:
    // `seekTo`: the editor's seek.
    TimelineView(AppState& state, std::function<void(double)> seekTo, QWidget* parent = nullptr);

    double zoom() const { return m_zoom; }
    // The part of the video shown now.
    TimelineMath::Window viewWindow() const;
    TimelineTrackView* track() const { return m_track; }

private:
    void setZoom(double zoom);
    void refreshWindow();
    void refreshTrim();
    void refreshNames();

    AppState& m_state;
    double m_zoom = TimelineMath::kMinZoom;

    QLabel* m_windowStart;
    QLabel* m_windowMiddle;
    QLabel* m_windowEnd;
    QToolButton* m_zoomOut;
    QLabel* m_zoomLabel;
    QToolButton* m_zoomIn;
    TimelineTrackView* m_track;
    QWidget* m_trimRow;
    QLabel* m_trimRange;
    QLabel* m_trimLength;
    QToolButton* m_trimReset;
};
