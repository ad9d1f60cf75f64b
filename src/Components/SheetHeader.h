#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The title row of the application's sheets: the title in bold title-2 text, a flexible
// space and a plain close button (a filled circle with a cross), padded 24 left and right
// and 16 top and bottom. The close button is a push button, so that in a sheet (a dialog)
// Return and Enter press it when it has the focus, as Space does.
class SheetHeader final : public QWidget {
    Q_OBJECT

public:
    // `closeName` is what assistive technology calls the close button, in the sheet's language.
    SheetHeader(const QString& title, const QString& closeName, QWidget* parent = nullptr);

    QPushButton* closeButton() const { return m_close; }

signals:
    void closeRequested();

private:
    QLabel* m_title;
    QPushButton* m_close;
};
