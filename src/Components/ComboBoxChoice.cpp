#include "Components/ComboBoxChoice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>

namespace ComboBoxChoice {

namespace {

// Clears the list's selection and cursor whenever the popup closes: a selection left behind
// would turn a later choice of the same item into a toggle that does nothing, and a cursor
// left on it would make its choice look like a move of the cursor. A click closes the popup
// before the list handles the button's release, which selects again: the clearing waits
// until that is over.
class ClosedListClearer final : public QObject {
public:
    ClosedListClearer(QAbstractItemView* list, QObject* parent)
        : QObject(parent)
        , m_list(list)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_list->isVisible() && m_list->selectionModel())
                        m_list->selectionModel()->clear();
                },
                Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView* m_list;
};

} // namespace

void acceptFromAssistiveTools(QComboBox* box)
{
    QAbstractItemView* list = box->view();
    QItemSelectionModel* selection = list->selectionModel();
    // The popup is the list's window, made with the box.
    list->window()->installEventFilter(new ClosedListClearer(list, box));
    QObject::connect(
        selection, &QItemSelectionModel::selectionChanged, box, [box, selection](const QItemSelection& selected) {
            const QModelIndexList items = selected.indexes();
            if (items.isEmpty())
                return;
            const QModelIndex item = items.constFirst();
            if (item == selection->currentIndex() || item.parent() != box->rootModelIndex()
                || !(item.flags() & Qt::ItemIsEnabled))
                return;
            const int row = item.row();
            box->hidePopup();
            selection->clear();
            box->setCurrentIndex(row);
            emit box->activated(row);
            emit box->textActivated(box->itemText(row));
        });
}

} // namespace ComboBoxChoice
