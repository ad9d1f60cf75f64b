#pragma once

class QScrollArea;
class QWidget;

namespace SlimScrollArea {

// A frameless vertical scroll area around `content`, sized to its width, with a slim
// transparent bar that leaves the content nearly all of its width. It takes no focus of
// its own: Tab goes to the controls in it, which it scrolls into view.
QScrollArea* make(QWidget* content, QWidget* parent = nullptr);

} // namespace SlimScrollArea
