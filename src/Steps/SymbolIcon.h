#pragma once

#include "Components/Symbols.h"

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A drawn symbol as a widget of a fixed square size, in one colour and opacity. It can
// bounce (shrink and spring back) to draw the eye to a change.
class SymbolIcon final : public QWidget {
    Q_OBJECT

public:
    SymbolIcon(Symbol symbol, int size, const QColor& color, QWidget* parent = nullptr);

    void setSymbol(Symbol symbol, const QColor& color);
    Symbol symbol() const { return m_symbol; }
    QColor color() const { return m_color; }
    void bounce();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
    QColor m_color;
    qreal m_scale = 1;
    QVariantAnimation* m_bounce = nullptr;
};
