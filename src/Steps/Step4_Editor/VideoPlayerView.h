#pragma once

#include <QRectF>
#include <QSize>
#include <QWidget>

class Player;

// Shows the editor's player: its current picture fitted into the view, aspect kept and
// centred, black around it. The player renders at exactly the fitted size in device
// pixels, so a frame is painted without scaling. Takes no input. Bound to one player for
// its life; the player must outlive it.
class VideoPlayerView final : public QWidget {
    Q_OBJECT

public:
    explicit VideoPlayerView(Player& player, QWidget* parent = nullptr);

    Player& player() const { return m_player; }
    // The video's upright size as the editor knows it, so that the picture lands where the
    // scoreboard overlay expects it; empty: the player's own, once it has loaded.
    void setVideoSize(QSize size);
    // Where the picture shows, in the view's points.
    QRectF pictureRect() const { return m_pictureRect; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Fits the picture into the view and tells the player the size to render at.
    void refit();

    Player& m_player;
    QSize m_videoSize;
    QRectF m_pictureRect;
};
