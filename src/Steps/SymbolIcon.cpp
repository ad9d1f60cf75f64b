/*
 * Draws one symbol, scaled by m_scale around the widget's centre. bounce() drives that scale from
 * 1 down to 0.8 and back over 300 ms. setSymbol swaps the symbol and colour and repaints.
 */
#include "Steps/SymbolIcon.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

SymbolIcon::SymbolIcon(Symbol symbol, int size, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolIcon::setSymbol(Symbol symbol, const QColor& color)
{
    m_symbol = symbol;
    m_color = color;
    update();
}

void SymbolIcon::bounce()
{
    // The animation is made on the first bounce and then reused. Stopping before starting restarts
    // a running bounce from its beginning.
    if (!m_bounce) {
        m_bounce = new QVariantAnimation(this);
        m_bounce->setDuration(300);
        m_bounce->setStartValue(1.0);
        m_bounce->setKeyValueAt(0.35, 0.8);
        m_bounce->setEndValue(1.0);
        m_bounce->setEasingCurve(QEasingCurve::OutQuad);
        connect(m_bounce, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_scale = value.toReal();
            update();
        });
    }
    m_bounce->stop();
    m_bounce->start();
}

void SymbolIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal side = width() * m_scale;
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(rect()).center());
    Symbols::draw(painter, m_symbol, box, m_color);
}
