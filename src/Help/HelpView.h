#pragma once

#include "Models/Types.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QScrollArea;

// The help sheet: the five steps of the work, the CSV import with a sample and a button
// that saves the full sample file, and the editor's keys, in the language it was given.
// A fixed 560 x 600 sheet whose title row stays in place above the scrolling content.
class HelpView final : public QDialog {
    Q_OBJECT

public:
    HelpView(Language lang, std::function<void()> onDownloadCSV, QWidget* parent = nullptr);

    QPushButton* downloadButton() const { return m_download; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    Language m_lang;
    std::function<void()> m_onDownloadCSV;
    QPushButton* m_download = nullptr;
    QScrollArea* m_scroll = nullptr;
};
