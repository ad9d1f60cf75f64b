#pragma once

#include <QFrame>

// A one-pixel separator line in the separator colour, horizontal across its parent's width.
class Divider final : public QFrame {
    Q_OBJECT

public:
    explicit Divider(QWidget* parent = nullptr);
};
