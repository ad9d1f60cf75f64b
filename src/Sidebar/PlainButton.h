#pragma once

#include "Components/ModelButton.h"
#include "Components/Symbols.h"

#include <QColor>
#include <QFont>
#include <QMargins>

#include <optional>

// The sidebar's buttons: a title and/or a drawn symbol in a colour, optionally on a filled,
// rounded background, at 0.75 opacity while pressed. Reached with Tab (a click does not take
// the focus from the editor) and drawn with a focus ring while focused. A checkable one
// shows its checked look for the model's value, which its owner sets.
class PlainButton : public ModelButton {
    Q_OBJECT

public:
    struct Look {
        QColor text;
        std::optional<QColor> fill;
        std::optional<QColor> border;
        QFont font;
        bool operator==(const Look&) const = default;
    };

    explicit PlainButton(QWidget* parent = nullptr);

    void setLook(const Look& look);
    const Look& look() const { return m_look; }
    void setCheckedLook(const Look& look);
    // The symbol before the title, `size` pixels square.
    void setSymbol(Symbol symbol, int size);
    void setPadding(const QMargins& padding);
    void setRadius(qreal radius);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Look& shownLook() const;
    QSize contentSize() const;

    Look m_look;
    std::optional<Look> m_checkedLook;
    std::optional<Symbol> m_symbol;
    int m_symbolSize = 0;
    QMargins m_padding;
    qreal m_radius = 4;
};
