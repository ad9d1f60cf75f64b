#pragma once

#include "Steps/Step4_Editor/ScoreboardImageView.h"
#include "Steps/Step4_Editor/ScoreboardLogo.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

class AppState;
class ScoreboardTemplate;

// The top layer of the editor's preview: the scoreboard with the score in force at the
// playhead (AppState::liveScore: paused, the board the export draws on the frame shown),
// where and as large as the export will draw it. A drag on it moves it, a drag
// on the corner handle resizes it, a double click resets its size; the results go into
// the state (position and scale), with neither undo nor save. Empty, and taking no press,
// without a match configuration. Presses outside the board and its handle are ignored.
class ScoreboardOverlayView final : public QWidget {
    Q_OBJECT

public:
    explicit ScoreboardOverlayView(AppState& state, QWidget* parent = nullptr);

    // What the overlay shows now, in its own points; none when it shows nothing.
    struct Layout {
        QRectF videoRect; // R: where the video frame shows
        double previewScale = 0; // p: points per source pixel
        double scale = 0; // s: points per canvas point
        QSizeF canvas; // the template's canvas, in canvas points
        QRectF board; // the board's W x H, centred on its display position
        QRectF handle; // the resize handle on the board's bottom-right corner
        const ScoreboardTemplate* scoreboard = nullptr;
        SportScoreState score;
        MatchConfig config;
    };
    std::optional<Layout> layout() const;

    bool isHovering() const { return m_hovering; }
    bool isResizing() const { return m_resizing; }
    QPointF dragOffset() const { return m_dragOffset; }
    const ScoreboardImageView& image() const { return m_image; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum class Press { none, move, resize };

    // Brings the picture up to date with the state and repaints where anything shown
    // changed (only there: the video under this transparent layer repaints with it).
    void refresh();
    // Where the picture, and the outline and handle while shown, cover the overlay.
    QRect shownArea(const std::optional<Layout>& layout) const;
    void setHovering(bool hovering);
    // A drag the system took away: nothing is stored, the drag state starts over.
    void cancelGesture();

    AppState& m_state;
    ScoreboardLogo m_logo;
    ScoreboardImageView m_image;

    QPointF m_dragOffset;
    bool m_hovering = false;
    bool m_resizing = false;
    double m_resizeStartScale = 1.0;

    Press m_press = Press::none;
    QPointF m_pressPoint;
    bool m_dragging = false; // the press moved far enough to be a drag

    QRect m_shownArea; // painted by the last refresh
};
