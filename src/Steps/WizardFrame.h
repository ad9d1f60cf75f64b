#pragma once

#include "Models/WizardStep.h"

#include <QWidget>

#include <functional>
#include <vector>

class AppState;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The frame the wizard's steps share, top to bottom without spacing: the header (title in
// bold large-title text over the subtitle, 4 apart, padded 32 left and right, 28 at the
// top and 24 at the bottom), a divider, the step's content, a divider and the footer row
// (padded 32 left and right and 16 at top and bottom). The footer ends with the forward
// button (prominent, Ctrl+Return); every step after the first has the Back button
// (bordered, Ctrl+[) at its start. A shortcut is given to its button, so a disabled button
// does not answer it. Tab goes through the content first, then the footer from its start to
// its end.
class WizardFrame final : public QWidget {
    Q_OBJECT

public:
    explicit WizardFrame(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    // Letter spacing of the title in points (negative draws it tighter).
    void setTitleTracking(qreal points);

    // The step's content between the dividers; it takes all the height left.
    void setContent(QWidget* content);
    // The way through the wizard from `step` of `state`: a step after the first gets the
    // Back button, which goes to the step before; the forward button goes on to the next
    // step unless `readyToGoOn` (if given) answers no. It may keep what the step made
    // before it answers. Call before adding the footer's other widgets.
    void connectSteps(AppState& state, WizardStep step, std::function<bool()> readyToGoOn = {});
    // A widget after the Back button, at the footer's leading end.
    void addLeading(QWidget* widget);
    // A widget before the forward button, at the footer's trailing end.
    void addTrailing(QWidget* widget);

    QPushButton* backButton() const { return m_back; }
    QPushButton* forwardButton() const { return m_forward; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Adds the Back button at the start of the footer; returns it.
    QPushButton* addBackButton();
    void orderFocus();

    QLabel* m_title;
    QLabel* m_subtitle;
    QBoxLayout* m_column;
    QWidget* m_content = nullptr;
    QHBoxLayout* m_footer;
    int m_leadingCount = 0;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward;
    std::vector<QWidget*> m_leading;
    std::vector<QWidget*> m_trailing;
    bool m_focusOrdered = false;
};
