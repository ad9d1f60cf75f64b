#pragma once

#include <QAccessible>
#include <QComboBox>

// A drop-down's items as assistive tools reach them: the table of its list. Null where the
// box, its list or the table offers no interface.
inline QAccessibleTableInterface* accessibleItems(QComboBox& box)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&box);
    QAccessibleInterface* list = node ? node->child(0) : nullptr;
    return list ? list->tableInterface() : nullptr;
}
