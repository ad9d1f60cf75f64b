#pragma once

#include <QColor>
#include <QFont>

class PlainButton;
class QLabel;
class QPainter;
class QRectF;
class QString;
class QWidget;

// The look the sidebar's parts share: the platform colours the design names beside the DS
// colours, the caption fonts and the section heading.
namespace SidebarStyle {

// The dark look's system yellow (serving side, selected marker).
inline constexpr QColor yellow { 255, 214, 10 };
// The green of the export button: dark enough for its white title to stay readable.
inline constexpr QColor green { 36, 138, 61 };
// The dark look's system red (error lines).
inline constexpr QColor red { 255, 69, 58 };

// The secondary label colour of the dark look at `opacity` on top of its own.
QColor secondary(qreal opacity);

// The caption text style at a weight; the smaller captions of the design are the same size
// on the desktop.
QFont caption(QFont::Weight weight = QFont::Normal);
// The counts beside the steppers: 13 px, semibold.
QFont counter();

// A section's heading: caption, upper case, semibold, in the secondary text colour; no
// padding of its own. The label keeps the text as given (the font shows it upper case).
QLabel* sectionHeader(const QString& title, QWidget* parent);

// A score editor's heading: as a section's, in the regular weight.
QLabel* editorHeading(QWidget* parent);

// A game editor's serve button: a borderless title in the secondary colour, yellow while
// checked (the team serves). Its owner sets the title and the checked state.
PlainButton* serveButton(QWidget* parent);

// The keyboard focus ring of the sidebar's controls: an accent line 1.5 px wide just inside
// `bounds`, with corners of `radius`, drawn fully opaque.
void paintFocusRing(QPainter& painter, const QRectF& bounds, qreal radius);

} // namespace SidebarStyle
