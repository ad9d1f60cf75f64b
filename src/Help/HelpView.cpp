/*
 * Builds the help sheet as a fixed-size dialog with a header whose close button accepts it, then a
 * scroll area holding one column: an intro, five step sections, a CSV section with a shortened
 * sample and a download button, and a tips section. Every string is looked up in the language
 * given at construction.
 */
#include "Help/HelpView.h"

#include "Components/Divider.h"
#include "Components/Palette.h"
#include "Components/SheetHeader.h"
#include "Documents/SampleCSV.h"
#include "Utils/DesignTokens.h"
#include "Utils/L10n.h"
#include "Utils/TextStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace {

// The sample file with its header cut after the first set's columns.
QString sampleBlock()
{
    // Keeps the header's first seven comma-separated fields (indexes 0 to 6) and marks the rest
    // with ",..."; the data rows follow in full, one per line.
    const QString header = SampleCSV::header().section(QLatin1Char(','), 0, 6) + QStringLiteral(",...");
    return (QStringList { header } + SampleCSV::rows()).join(QLatin1Char('\n'));
}

QLabel* text(const QString& content, TextStyle::Style style, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(content, parent);
    // Plain text, so translated strings are never read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TextStyle::font(style));
    Palette::setColor(label, QPalette::WindowText, color);
    return label;
}

QVBoxLayout* column(int spacing)
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A heading over its explanation: the step rows and the two sections.
QVBoxLayout* section(const QString& title, const QString& detail, int spacing, QWidget* parent)
{
    QVBoxLayout* layout = column(spacing);
    layout->addWidget(text(title, TextStyle::Style::headline, DS::textPrimary, parent));
    layout->addWidget(text(detail, TextStyle::Style::body, DS::textSecondary, parent));
    return layout;
}

} // namespace

HelpView::HelpView(Language lang, std::function<void()> onDownloadCSV, QWidget* parent)
    : QDialog(parent)
    , m_lang(lang)
    , m_onDownloadCSV(std::move(onDownloadCSV))
{
    const auto say = [this](L10nKey key) { return L10n::t(m_lang, key); };

    setWindowTitle(say(L10nKey::helpTitle));
    setFixedSize(560, 600);
    Palette::fillBackground(this, DS::background);

    auto* header = new SheetHeader(say(L10nKey::helpTitle), say(L10nKey::close), this);
    // Closing through the header accepts the dialog, so exec returns Accepted.
    connect(header, &SheetHeader::closeRequested, this, &QDialog::accept);

    auto* content = new QWidget;
    auto* items = new QVBoxLayout(content);
    items->setContentsMargins(24, 24, 24, 24);
    items->setSpacing(24);

    items->addWidget(text(say(L10nKey::helpIntro), TextStyle::Style::body, DS::textSecondary, content));
    items->addWidget(new Divider(content));

    const std::pair<L10nKey, L10nKey> steps[] = {
        { L10nKey::helpStep0, L10nKey::helpStep0Detail },
        { L10nKey::helpStep1, L10nKey::helpStep1Detail },
        { L10nKey::helpStep2, L10nKey::helpStep2Detail },
        { L10nKey::helpStep3, L10nKey::helpStep3Detail },
        { L10nKey::helpStep4, L10nKey::helpStep4Detail },
    };
    // Each step is a headline over its detail, 4 apart; the CSV and tips sections use 10 and 8.
    for (const auto& [title, detail] : steps)
        items->addLayout(section(say(title), say(detail), 4, content));
    items->addWidget(new Divider(content));

    QVBoxLayout* csv = section(say(L10nKey::helpCSVSection), say(L10nKey::helpCSVDetail), 10, content);
    auto* sample = new QLabel(sampleBlock(), content);
    sample->setTextFormat(Qt::PlainText);
    sample->setFont(TextStyle::monospacedFont(TextStyle::Style::caption));
    // QColor::name gives a "#rrggbb" string, so the sample's box takes its colors from the design
    // tokens.
    sample->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 10px; }")
                              .arg(DS::textPrimary.name(), DS::surface.name()));
    csv->addWidget(sample, 0, Qt::AlignLeft);
    m_download = new QPushButton(say(L10nKey::downloadSampleCSV), content);
    // The callback may be empty; then the button does nothing.
    connect(m_download, &QPushButton::clicked, this, [this] {
        if (m_onDownloadCSV)
            m_onDownloadCSV();
    });
    csv->addWidget(m_download, 0, Qt::AlignLeft);
    items->addLayout(csv);
    items->addWidget(new Divider(content));

    items->addLayout(section(say(L10nKey::helpTipsSection), say(L10nKey::helpTipsDetail), 8, content));
    // The stretch keeps the sections at the top when the content is shorter than the viewport.
    items->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // With a resizable widget and no horizontal bar, the content follows the viewport's width and
    // the labels wrap, so only vertical scrolling happens.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(content);
    // Both backgrounds stay unfilled so the dialog's own background shows through the scroll area.
    m_scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(new Divider(this));
    // Stretch factor 1 gives all spare height to the scroll area, so the header and divider stay
    // at the top.
    layout->addWidget(m_scroll, 1);
}
