/*
 * Builds the main window, brings it to its first shown state and routes its context menu and
 * shortcut keys. The constructor creates the controls before the steps that use them and ends with
 * FormCreate(), which fills the colour list. Writing the current colour into the controls waits
 * for the first showEvent(), when FormShow() runs once.
 */
#include "app/fmColor.h"

#include "app/appicon.h"
#include "app/colorswatch.h"
#include "app/errorbox.h"
#include "app/startupresources.h"
#include "colour/htmlcolors.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

static void initPigmoraResources()
{
    // The macro declares a function, so it has to stand outside any namespace.
    Q_INIT_RESOURCE(pigmora);
}

TfrmColorPick::TfrmColorPick(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    initPigmoraResources();
    setObjectName(QStringLiteral("frmColorPick"));
    setWindowTitle(applicationTitle);
    setWindowIcon(pigmoraIcon());
    setFixedSize(510, 282);
    setFont(layoutFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    createControls();
    createMenus();
    setTabOrders();
    createAccessibleTexts();
    createShellServices();
    connectInputs();
    FormCreate();
}

void TfrmColorPick::FormCreate()
{
    createEyedropper();
    paintInitialRamps();
    for (const pigmora::RColor &row : pigmora::HTMLColors)
        cbxColors->addItem(QString::fromLatin1(row.Name));
    // Qt selects the first entry added to an empty list; -1 leaves no named colour chosen.
    cbxColors->setCurrentIndex(-1);
}

void TfrmColorPick::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the window again after hiding it must not repeat the first-time setup.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TfrmColorPick::FormShow()
{
    // The settings store has restored the colour into the state; every control now shows it.
    setCurrentColor(currentColor());
    // The menu's number is cast unchecked, so it has to match a Crosshair value.
    abfColorPicker1->setMarker(static_cast<pigmora::Crosshair>(checkedCrosshairMode()));
}

void TfrmColorPick::btnCloseClick()
{
    close();
}

void TfrmColorPick::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu3->popup(event->globalPos());
}

// The window's command shortcuts win over the editing keys of the boxes (Ctrl+Z undoes
// the colour, not the typing), as they do everywhere else in the window.
bool TfrmColorPick::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends this event before it tries shortcuts, and a box that accepts it keeps the key.
    // Swallowing it unaccepted lets the window's action fire. Only the first shortcut of actions
    // added to the window itself is compared.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(keyEvent->keyCombination());
        const QList<QAction *> commands = actions();
        for (const QAction *command : commands) {
            if (command->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
