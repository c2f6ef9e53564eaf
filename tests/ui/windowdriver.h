#pragma once

#include "app/colorswatch.h"
#include "app/currencyedit.h"
#include "app/errorbox.h"
#include "app/fmColor.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <memory>

// Drives a fresh main window the way a user does and reads back what it shows.
class WindowDriver
{
public:
    WindowDriver() : m_window(std::make_unique<TfrmColorPick>())
    {
        // Every window starts as on the first run: nothing stored by an earlier one.
        QSettings store(QStringLiteral("Vantrel"), QStringLiteral("Pigmora"));
        store.clear();
        store.sync();
        m_window->show();
        activate();
    }

    // Brings the main window back to the front, as after a dialog closes.
    void activate()
    {
        // A closed dialog can stay the focus window for a moment; wait for the window itself.
        m_window->activateWindow();
        if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == m_window.get(); }))
            qFatal("the main window did not become active");
    }

    // Presses a key combination wherever the focus is in the window.
    void press(QKeyCombination keys)
    {
        activate();
        QWidget *target = m_window->focusWidget() ? m_window->focusWidget() : m_window.get();
        QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
    }

    TfrmColorPick &window() { return *m_window; }

    template <typename Control>
    Control *find(const char *name)
    {
        auto *control = m_window->findChild<Control *>(QLatin1String(name));
        if (!control)
            qFatal("no control named %s", name);
        return control;
    }

    CurrencyEdit *box(const char *name) { return find<CurrencyEdit>(name); }
    QScrollBar *slider(const char *name) { return find<QScrollBar>(name); }

    pigmora::TColor color() const { return m_window->currentColor(); }

    // Focuses the box, replaces its text by typing, and leaves the focus in it.
    void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    // Moves the focus out of whatever box holds it, as a click elsewhere would.
    void leaveBox() { find<QAbstractButton>("btnClose")->setFocus(Qt::TabFocusReason); }

    void click(const char *buttonName) { QTest::mouseClick(find<QAbstractButton>(buttonName), Qt::LeftButton); }

    // Picks an entry of a drop-down list as a user does: opens the list, moves to the entry
    // and presses Enter, which reports the pick as an activation.
    void choose(const char *listName, const QString &entry)
    {
        auto *list = find<QComboBox>(listName);
        const int row = list->findText(entry);
        if (row < 0)
            qFatal("%s has no entry %s", listName, qPrintable(entry));
        list->showPopup();
        list->view()->setCurrentIndex(list->model()->index(row, list->modelColumn()));
        QTest::keyClick(list->view(), Qt::Key_Return);
    }

    // Colours the window through the RGB boxes, as typed values.
    void typeRGB(int red, int green, int blue)
    {
        typeInto(box("CurrencyEdit1"), QString::number(red));
        typeInto(box("CurrencyEdit2"), QString::number(green));
        typeInto(box("CurrencyEdit3"), QString::number(blue));
        leaveBox();
    }

    // Runs `trigger`, which opens a modal box, and answers the box with `answer`; returns
    // the box's title and text.
    template <typename Trigger, typename Answer>
    static QStringList answerModal(Trigger trigger, Answer answer)
    {
        QStringList seen;
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                seen << box->windowTitle() << box->text();
            answer(modal);
        });
        trigger();
        return seen;
    }

private:
    std::unique_ptr<TfrmColorPick> m_window;
};

// Runs a QtTest class under the program's own application object.
#define PIGMORA_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        PigmoraApplication application(argc, argv);                                                                    \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
