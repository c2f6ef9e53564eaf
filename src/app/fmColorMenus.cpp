/*
 * Builds the window's three popup menus and connects their items to the handlers. Small helpers
 * create and name the items; createMenus fills the first two menus, then createWindowMenu fills
 * the third, the one with the shortcuts. Those shortcuts work with the menu closed only because
 * their actions are also added to the window itself. The code uses pnlColor, the number boxes and
 * edtColor, so createControls has to run first.
 */
#include "app/fmColor.h"

#include "app/colorswatch.h"
#include "app/currencyedit.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace {

// Adds an item that the menu owns; connecting it is left to the caller. The returned action lets
// calls be nested inside connect or windowWide.
QAction *command(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut = {})
{
    auto *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

// The tag is stored in the action's data, but the connections below pass it to the handler by
// lambda capture, so both have to come from the same value.
QAction *taggedCommand(QMenu *menu, const char *name, const QString &caption, int tag,
                       const QKeySequence &shortcut = {})
{
    auto *action = command(menu, name, caption, shortcut);
    action->setData(tag);
    return action;
}

// The submenu and the action that opens it share one name, so a search by name finds either of
// them.
QMenu *submenu(QMenu *menu, const char *name, const QString &caption)
{
    auto *child = menu->addMenu(caption);
    child->setObjectName(QLatin1String(name));
    child->menuAction()->setObjectName(QLatin1String(name));
    return child;
}

} // namespace

void TfrmColorPick::createMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Handlers are picked by position: swatch 3 gives the item SaveColor31 and handler index 2,
    // SaveColor31Click.
    const std::array<void (TfrmColorPick::*)(), 6> saveColorHandlers{
        &TfrmColorPick::SaveColor11Click, &TfrmColorPick::SaveColor21Click, &TfrmColorPick::SaveColor31Click,
        &TfrmColorPick::SaveColor41Click, &TfrmColorPick::SaveColor51Click, &TfrmColorPick::SaveColor61Click};
    for (int swatch = 1; swatch <= 6; ++swatch) {
        const QByteArray name = "SaveColor" + QByteArray::number(swatch) + "1";
        auto *action =
            command(PopupMenu1, name.constData(), QStringLiteral("Сохранить в палитру : Цвет %1").arg(swatch));
        connect(action, &QAction::triggered, this, saveColorHandlers[static_cast<std::size_t>(swatch - 1)]);
    }
    // customContextMenuRequested is emitted only under this policy. Its position is relative to
    // pnlColor, while popup wants screen coordinates, hence the mapToGlobal.
    pnlColor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pnlColor, &QWidget::customContextMenuRequested, this,
            [this](QPoint position) { PopupMenu1->popup(pnlColor->mapToGlobal(position)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    connect(command(PopupMenu2, "SaveColorHere1", QStringLiteral("Сохранить цвет здесь")), &QAction::triggered, this,
            &TfrmColorPick::SaveColorHere1Click);
    connect(command(PopupMenu2, "SetasBackground1", QStringLiteral("Установить как цвет фона")), &QAction::triggered,
            this, &TfrmColorPick::SetasBackground1Click);
    SetasTextColor1 = command(PopupMenu2, "SetasTextColor1", QStringLiteral("Установить как цвет текста"));
    connect(SetasTextColor1, &QAction::triggered, this, &TfrmColorPick::SetasTextColor1Click);
    connect(command(PopupMenu2, "Copy1", QStringLiteral("Копировать код цвета")), &QAction::triggered, this,
            &TfrmColorPick::Copy1Click);

    createWindowMenu();
}

void TfrmColorPick::createWindowMenu()
{
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    QMenu *const menu = PopupMenu3;
    // The shortcuts work wherever the focus is in the window, also inside the boxes.
    const auto windowWide = [this](QAction *action) {
        // A shortcut fires only if a widget holding the action belongs to the active window, and a
        // closed popup menu does not count. Adding the action to the window as well leaves it
        // owned by its menu.
        addAction(action);
        return action;
    };

    AlwaysonTop1 = command(menu, "AlwaysonTop1", QStringLiteral("Поверх всех окон"));
    AlwaysonTop1->setCheckable(true);
    connect(AlwaysonTop1, &QAction::triggered, this, &TfrmColorPick::AlwaysonTop1Click);
    connect(command(menu, "ShowHideTitlebar1", QStringLiteral("Показать/Скрыть заголовок")), &QAction::triggered, this,
            &TfrmColorPick::ShowHideTitlebar1Click);
    menu->addSeparator()->setObjectName(QStringLiteral("N4"));

    QMenu *zoom = submenu(menu, "Zoom1", QStringLiteral("Масштабирование"));
    QMenu *factor = submenu(zoom, "ZoomFactor1", QStringLiteral("Множитель"));
    for (int tag = 1; tag <= 20; ++tag) {
        // Factors 1 to 10 end in a Cyrillic Х and have Shift+F1 to Shift+F10; the rest a Latin X.
        const bool withShortcut = tag <= 10;
        const QString caption =
            QStringLiteral("%1 ").arg(tag) + (withShortcut ? QStringLiteral("Х") : QStringLiteral("X"));
        const QByteArray name = "Zoom" + QByteArray::number(tag) + "X1";
        // Adding to Key_F1 gives an int, hence the cast back to Qt::Key; the function keys are
        // consecutive, so tag 10 gives Shift+F10.
        const QKeySequence shortcut =
            withShortcut ? QKeySequence(Qt::SHIFT | Qt::Key(Qt::Key_F1 + tag - 1)) : QKeySequence();
        auto *action = taggedCommand(factor, name.constData(), caption, tag, shortcut);
        if (withShortcut)
            addAction(action);
        // The tag is captured by value, as the lambda runs long after the loop variable is gone.
        connect(action, &QAction::triggered, this, [this, tag] { Zoom1X1Click(tag); });
    }
    QMenu *marker = submenu(zoom, "ZoomCrosshair1", QStringLiteral("Визирная метка"));
    const struct
    {
        // A reference to the member itself, so the loop below sets Cross1, Rectangle1 and None1
        // even though it sees each entry as const.
        QAction *&action;
        const char *name;
        const char *caption;
        int tag;
    } markers[] = {
        {Cross1, "Cross1", "Крестик", 1}, {Rectangle1, "Rectangle1", "Квадратик", 2}, {None1, "None1", "Нет", 0}};
    for (const auto &entry : markers) {
        entry.action = taggedCommand(marker, entry.name, QString::fromUtf8(entry.caption), entry.tag);
        entry.action->setCheckable(true);
        // Cross1, with tag 1, starts checked. No QActionGroup joins the three, so Qt itself does
        // not clear the others when one is picked.
        entry.action->setChecked(entry.tag == 1);
        connect(entry.action, &QAction::triggered, this, [this, tag = entry.tag] { Cross1Click(tag); });
    }
    connect(windowWide(command(zoom, "SetCoordinates1", QStringLiteral("Задать координаты"),
                               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C))),
            &QAction::triggered, this, &TfrmColorPick::SetCoordinates1Click);
    connect(windowWide(command(zoom, "ResetCoordinates2", QStringLiteral("Сброс координат"),
                               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X))),
            &QAction::triggered, this, &TfrmColorPick::ResetCoordinates2Click);
    connect(windowWide(command(zoom, "ClearZoomWindow1", QStringLiteral("Сброс масштаба"),
                               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q))),
            &QAction::triggered, this, &TfrmColorPick::ClearZoomWindow1Click);

    QMenu *display = submenu(menu, "Colordisplay1", QStringLiteral("Показывать код цвета"));
    // Tags are format numbers: HTMLHex1Click stores the tag in m_codeFormat and selects that row
    // of cbxDisplay. They jump from 4 to 8, as formats 5 to 7 have no item here; numbering them in
    // sequence would select the wrong formats.
    const struct
    {
        const char *name;
        const char *caption;
        int tag;
        QKeySequence shortcut;
    } formats[] = {
        {"HTMLHex1", "HTML Hex", 0, QKeySequence(Qt::CTRL | Qt::Key_H)},
        {"DelphiHex1", "Delphi Hex", 1, QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"VBHex1", "VB Hex", 2, QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"CHex1", "C++ Hex", 3, QKeySequence()},
        {"RGBValues1", "RGB Values", 4, QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"CMYKValues1", "CMYK Values", 8, QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"PhotoshopValues1", "Photoshop Values", 9, QKeySequence(Qt::CTRL | Qt::Key_P)},
    };
    for (const auto &entry : formats) {
        auto *action =
            taggedCommand(display, entry.name, QString::fromLatin1(entry.caption), entry.tag, entry.shortcut);
        // CHex1 alone has no shortcut, so the window does not need its action.
        if (!entry.shortcut.isEmpty())
            addAction(action);
        connect(action, &QAction::triggered, this, [this, tag = entry.tag] { HTMLHex1Click(tag); });
    }

    QMenu *text = submenu(menu, "extDisplay1", QStringLiteral("Отображение текста"));
    UseText = command(text, "UseText", QStringLiteral("Вкл./Откл. текст"));
    UseText->setCheckable(true);
    // The item starts checked; setChecked does not emit triggered, so UseTextClick would not run
    // here even if it were already connected.
    UseText->setChecked(true);
    connect(UseText, &QAction::triggered, this, &TfrmColorPick::UseTextClick);
    connect(command(text, "ChangeFont1", QStringLiteral("Изменить шрифт")), &QAction::triggered, this,
            &TfrmColorPick::ChangeFont1Click);
    menu->addSeparator()->setObjectName(QStringLiteral("N3"));

    connect(windowWide(command(menu, "UndoColorChange1", QStringLiteral("Отменить изменение цвета"),
                               QKeySequence(Qt::CTRL | Qt::Key_Z))),
            &QAction::triggered, this, &TfrmColorPick::UndoColorChange1Click);
    connect(windowWide(command(menu, "RedoColorchange1", QStringLiteral("Повторить изменение цвета"),
                               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z))),
            &QAction::triggered, this, &TfrmColorPick::RedoColorchange1Click);
    menu->addSeparator()->setObjectName(QStringLiteral("N1"));
    connect(command(menu, "VisitVantrelSoftwareWebsite1", QStringLiteral("Сайт Vantrel Software")), &QAction::triggered,
            this, &TfrmColorPick::VisitVantrelSoftwareWebsite1Click);
    menu->addSeparator()->setObjectName(QStringLiteral("N2"));
    connect(windowWide(command(menu, "ShowHelpfile1", QStringLiteral("Открыть файл помощи"), QKeySequence(Qt::Key_F1))),
            &QAction::triggered, this, &TfrmColorPick::ShowHelpfile1Click);
    connect(command(menu, "AboutPigmora1", QStringLiteral("О программе")), &QAction::triggered, this,
            &TfrmColorPick::AboutPigmora1Click);

    // The window sees these boxes' events before the boxes do. A line edit claims editing keys
    // such as Ctrl+Z by accepting ShortcutOverride, and a window shortcut on the same keys then
    // stays silent unless a filter steps in.
    const std::initializer_list<QWidget *> boxes{CurrencyEdit1, CurrencyEdit2, CurrencyEdit3, CurrencyEdit4,
                                                 CurrencyEdit5, CurrencyEdit6, edtColor};
    for (QWidget *box : boxes)
        box->installEventFilter(this);
}
