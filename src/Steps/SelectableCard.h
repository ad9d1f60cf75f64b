#pragma once

#include "Components/ModelButton.h"

#include <functional>

// The selectable tile of the sport and template pickers: an artwork box (16:9, as wide as
// the card less its 12-point padding, corners rounded 6, on the background colour) over a
// name (13-point semibold) and a subtitle (11-point, at most two lines), 8 apart, on a
// rounded card (radius 10): accent-tinted with a 2-point accent outline and a check mark
// in its top trailing corner when selected, else the surface colour with a 1-point
// separator outline. The whole card is one button, named after its title for assistive
// technology and checked while it is the chosen one; Tab reaches it and Space or Return
// chooses it. The screen sets the checked state from the model.
class SelectableCard : public ModelButton {
    Q_OBJECT

public:
    // Draws the artwork into its box, over the background fill, clipped to the box's
    // rounded corners.
    using Artwork = std::function<void(QPainter& painter, const QRectF& box)>;

    static constexpr qreal kPadding = 12;

    explicit SelectableCard(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void setSubtitle(const QString& subtitle);
    QString subtitle() const { return m_subtitle; }
    void setArtwork(Artwork artwork);

    // The artwork box of a card of `width`: the width less the padding on both sides,
    // nine sixteenths of that high.
    static QSizeF artworkSize(qreal width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QRectF artworkBox() const;

private:
    QStringList subtitleLines(qreal width) const;

    QString m_title;
    QString m_subtitle;
    Artwork m_artwork;
};
