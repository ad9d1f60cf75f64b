/*
 * Gives ModelButton its own accessibility interface. A factory, installed when the first button is
 * built, answers for objects whose class name is ModelButton. The interface reports the button's
 * name, its checkable, checked and pressed state, and a Press action that clicks it.
 */
#include "Components/ModelButton.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class ModelButtonAccessible final : public QAccessibleWidget {
public:
    explicit ModelButtonAccessible(ModelButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Name) {
            // The name comes from an explicit accessible name first, then the button's text, then
            // the base class.
            const QString name = widget()->accessibleName();
            if (!name.isEmpty())
                return name;
            if (!button()->text().isEmpty())
                return button()->text();
        }
        return QAccessibleWidget::text(which);
    }

    QAccessible::State state() const override
    {
        QAccessible::State result = QAccessibleWidget::state();
        // Checked is read from the button, which its owner sets from the model.
        result.checkable = button()->isCheckable();
        result.checked = button()->isChecked();
        result.pressed = button()->isDown();
        return result;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // Press is listed only while the button is enabled, ahead of the base class's actions.
        if (widget()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        // Other action names go to the base class. Press clicks only an enabled button, so the
        // owner gets clicked as after a mouse press.
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (widget()->isEnabled())
            button()->click();
    }

private:
    ModelButton* button() const { return static_cast<ModelButton*>(widget()); }
};

// Asked for every class of an object's ancestry, the most derived first; our subclasses
// have no interface of their own, so each reaches this one.
QAccessibleInterface* modelButtonAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("ModelButton") && object && object->isWidgetType())
        return new ModelButtonAccessible(static_cast<ModelButton*>(object));
    return nullptr;
}

} // namespace

ModelButton::ModelButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // A function-local static is initialised once, so the factory is installed a single time
    // however many buttons are made. The comma expression only gives the static a value.
    static const bool installed = (QAccessible::installFactory(modelButtonAccessible), true);
    Q_UNUSED(installed);
}
