#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The title row of the application's sheets: the title in bold title-2 text, a flexible
// space and a plain close button (a filled circle with a cross), padded 24 left and right
// and 16 top and bottom.
class SheetHeader final : public QWidget {
    Q_OBJECT

public:
    // `closeName` is what assistive technology calls the close button, in the sheet's language.
    SheetHeader(const QString& title, const QString& closeName, QWidget* parent = nullptr);

    QToolButton* closeButton() const { return m_close; }

signals:
    void closeRequested();

private:
    QLabel* m_title;
    QToolButton* m_close;
};
