/*
 * Builds the preferences dialog: a header whose Close button accepts it, a divider, and one
 * checkbox with a caption under it. The checkbox starts from the stored crash-reporting setting
 * and writes the setting back at each toggle, so closing the dialog has nothing left to save or
 * undo.
 */
#include "Preferences/PreferencesView.h"

#include "Components/CheckBoxStyle.h"
#include "Components/Divider.h"
#include "Components/Palette.h"
#include "Components/SheetHeader.h"
#include "Components/TextLabel.h"
#include "Platform/Settings.h"
#include "Utils/DesignTokens.h"
#include "Utils/SettingsKeys.h"
#include "Utils/TextStyle.h"

#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

PreferencesView::PreferencesView(QWidget* parent)
    : QDialog(parent)
    , m_crashReporting(new QCheckBox(QStringLiteral("Send anonymous crash reports"), this))
{
    setWindowTitle(QStringLiteral("Preferences"));
    setFixedSize(420, 160);
    Palette::fillBackground(this, DS::background);

    auto* header = new SheetHeader(QStringLiteral("Preferences"), QStringLiteral("Close"), this);
    // Close accepts rather than rejects, but no setting is written here either way: each toggle
    // was already stored.
    connect(header, &SheetHeader::closeRequested, this, &QDialog::accept);

    m_crashReporting->setFont(TextStyle::font(TextStyle::Style::body));
    m_crashReporting->setStyle(new CheckBoxStyle(this));
    Palette::setColor(m_crashReporting, QPalette::WindowText, DS::textPrimary);
    // Set before the toggled connection below is made, so showing the stored state writes nothing
    // back.
    m_crashReporting->setChecked(Settings::shared()->boolValue(SettingsKeys::crashReportingEnabled, false));
    connect(m_crashReporting, &QCheckBox::toggled, this,
        [](bool checked) { Settings::shared()->setValue(SettingsKeys::crashReportingEnabled, checked); });

    QLabel* caption = TextLabel::make(QStringLiteral("No personal data is included. Helps improve Tallyvantage."),
        TextStyle::font(TextStyle::Style::caption), DS::textSecondary, this);
    // The caption is the second line of the checkbox's label: it starts where the label does.
    QStyleOptionButton option;
    option.initFrom(m_crashReporting);
    // The contents rectangle begins where the checkbox's text begins, past the indicator and its
    // gap, so its left edge used as a margin lines the caption up under the label's first letter.
    const int labelIndent = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, m_crashReporting).left();
    caption->setContentsMargins(labelIndent, 0, 0, 0);

    auto* checkbox = new QVBoxLayout;
    checkbox->setSpacing(2);
    checkbox->addWidget(m_crashReporting);
    checkbox->addWidget(caption);

    auto* body = new QVBoxLayout;
    // Only the body is inset; the header and divider run edge to edge, and the stretch keeps the
    // checkbox at the top of the fixed-height dialog.
    body->setContentsMargins(24, 24, 24, 24);
    body->setSpacing(20);
    body->addLayout(checkbox);
    body->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(new Divider(this));
    column->addLayout(body, 1);
}
