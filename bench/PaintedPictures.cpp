/*
 * Records, via an event filter on the view, each new player frame as its paint begins: time on the
 * clock plus a reduced copy, then the callback.
 */
#include "PaintedPictures.h"

#include "ClipFrames.h"

#include "Platform/Player/Player.h"

#include <QEvent>
#include <QWidget>

PaintedPictures::PaintedPictures(QWidget& view, Player& player, const QElapsedTimer& clock)
    : m_view(view)
    , m_player(player)
    , m_clock(clock)
{
    m_view.installEventFilter(this);
}

PaintedPictures::~PaintedPictures()
{
    m_view.removeEventFilter(this);
}

bool PaintedPictures::eventFilter(QObject*, QEvent* event)
{
    // Before the view paints: the frame it is about to draw.
    if (event->type() != QEvent::Paint)
        return false;
    const QImage frame = m_player.frame();
    // Same cache key means a repaint of the same picture, so it isn't recorded twice.
    if (frame.isNull() || frame.cacheKey() == m_last)
        return false;
    m_last = frame.cacheKey();
    m_pictures.push_back({ m_clock.nsecsElapsed(), ClipFrames::reduce(frame) });
    if (m_onPainted)
        m_onPainted();
    // False lets the view paint as usual.
    return false;
}
