#pragma once

#include "Models/Types.h"
#include "Steps/SelectableCard.h"

#include <QImage>

#include <optional>

// The template picker's card: a live preview of the template, drawn by the template itself
// for a fixed sample match, over its name and one-line description. The preview fits the
// card's artwork box less 16 on each side and 10 above and below, centred, at the screen's
// pixel density.
class TemplatePreviewCard final : public SelectableCard {
    Q_OBJECT

public:
    explicit TemplatePreviewCard(TemplateID id, QWidget* parent = nullptr);

    TemplateID templateID() const { return m_id; }

    // The sample match: sets 6-4 and 3-1 at 30-15 for a tennis-style template, else 25-18
    // and 14-11 at 8-5; team 1 serving.
    static SportScoreState demoScore(TemplateID id);
    // "Player A" against "Player B" in singles, in the template's own sport with its
    // default number of sets, without a logo.
    static MatchConfig demoConfig(TemplateID id);

    // The scale that fits `canvas` into `available`; none when either is empty or not
    // finite (nothing is drawn then). Not clamped: above 1 when there is room to spare.
    static std::optional<double> previewScale(QSizeF available, QSizeF canvas);
    // The preview for `available` points at `devicePixelRatio`: an image whose device
    // independent size is the canvas times the scale; null when nothing can be drawn.
    static QImage renderPreview(TemplateID id, QSizeF available, qreal devicePixelRatio);

private:
    void drawPreview(QPainter& painter, const QRectF& box);

    TemplateID m_id;
    // The last preview and what it was drawn for: a repaint of the same card at the same
    // size draws the same pixels.
    QImage m_preview;
    QSizeF m_previewFor;
    qreal m_previewRatio = 0;
};
