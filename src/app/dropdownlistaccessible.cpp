#include "app/dropdownlistaccessible.h"

#include "app/dropdownlist.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace {

// On Linux Qt's own interface for a list gives the current entry as its name and expects a
// label beside it to name it through a relation. Most of the window's lists have no label,
// so this one keeps the list's accessible name and gives the entry as its value.
class DropDownListAccessible : public QAccessibleWidget
{
public:
    explicit DropDownListAccessible(DropDownList *list) : QAccessibleWidget(list, QAccessible::ComboBox) { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return list()->currentText();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State shown = QAccessibleWidget::state();
        shown.expandable = true;
        shown.expanded = isOpen();
        shown.collapsed = !shown.expanded;
        return shown;
    }

    // The open list's rows, as with Qt's own lists.
    int childCount() const override { return 1; }

    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == list()->view() ? 0 : -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (isOpen())
            list()->hidePopup();
        else
            list()->showPopup();
    }

private:
    DropDownList *list() const { return static_cast<DropDownList *>(widget()); }
    bool isOpen() const { return list()->view()->isVisible(); }
};

QAccessibleInterface *dropDownListInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(DropDownList::staticMetaObject.className()) && object && object->isWidgetType())
        return new DropDownListAccessible(static_cast<DropDownList *>(object));
    return nullptr;
}

} // namespace

void installDropDownListAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(dropDownListInterface);
        return true;
    }();
    static_cast<void>(installed);
}
