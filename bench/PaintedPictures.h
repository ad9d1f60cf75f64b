#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>

#include <functional>
#include <vector>

class Player;
class QWidget;

// The pictures the editor's video view paints: each time it paints a picture other than the
// one it painted before, when (ns on `clock`) and the picture reduced as ClipFrames reduces
// the clip's frames. What the window shows, rather than what the player hands over.
class PaintedPictures final : public QObject {
public:
    struct Painted {
        qint64 atNs = 0;
        QImage reduced;
    };

    PaintedPictures(QWidget& view, Player& player, const QElapsedTimer& clock);
    ~PaintedPictures() override;

    // Of those painted since clear(); the one on screen then does not count.
    const std::vector<Painted>& pictures() const { return m_pictures; }
    void clear() { m_pictures.clear(); }
    // Runs after each new picture is painted.
    void setOnPainted(std::function<void()> onPainted) { m_onPainted = std::move(onPainted); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_view;
    Player& m_player;
    const QElapsedTimer& m_clock;
    qint64 m_last = 0; // the painted picture's cache key
    std::vector<Painted> m_pictures;
    std::function<void()> m_onPainted;
};
