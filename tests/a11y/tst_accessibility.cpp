// The window as a screen reader reads it: a name for every control the Tab key reaches,
// the hints as descriptions, and the colour's code on the swatches, announced as it changes.
// Qt reports accessibility events only while a platform bridge is active, so this runs on a
// real X server with an accessibility bus (see with-a11y-bus.sh).
#include "windowdriver.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>

#include <vector>

using pigmora::packColor;
using pigmora::TColor;

namespace {

struct NamedControl
{
    const char *objectName;
    const char *name;
    const char *description;
};

// Every control that takes the focus, in tab order.
const NamedControl tabStops[] = {
    {"btnAbout", "О программе", ""},
    {"btnInvert", "Обратить", "Изменить цвет на противоположный"},
    {"btnRandom", "Случайно", "Выбрать цвет случайным образом"},
    {"btnDialog", "Выбрать", "Показать диалог выбора цвета Windows"},
    {"CurrencyEdit3", "Синий", "Значение синего"},
    {"CurrencyEdit2", "Зеленый", "Значение зеленого"},
    {"CurrencyEdit1", "Красный", "Значение красного"},
    {"ScrollBarRed", "Красный", "Установка значения красного"},
    {"ScrollBarGreen", "Зеленый", "Установка значения зеленого"},
    {"ScrollBarBlue", "Синий", "Установка значения синего"},
    {"ScrollBarBrightness", "Интенсивность", "Настройка яркости для всех трех цветов"},
    {"btnClose", "Закрыть", ""},
    {"CurrencyEdit4", "Оттенок", ""},
    {"CurrencyEdit5", "Контраст", ""},
    {"CurrencyEdit6", "Яркость", ""},
    {"ScrollBarValue", "Яркость", "Настройка яркости"},
    {"ScrollBarSaturation", "Контраст", "Настройка насыщенности"},
    {"ScrollBarHue", "Оттенок", "Настройка оттенка"},
    {"btnLoadPalette", "Загрузить", "Загрузить палитру"},
    {"btnSavePalette", "Сохранить", "Сохранить палитру"},
    {"cbxColors", "HTML цвет", ""},
    {"cbxDisplay", "Формат кода цвета", ""},
    {"edtColor", "Код цвета", ""},
    {"btnCopy", "Копировать", "Копировать значение цвета в буфер обмена"},
    {"btnSet", "Установить", "Установить введенное значение цвета"},
    {"cbxZoom", "Масштаб", ""},
};

// Controls without the focus that a reader finds by exploring the window.
const NamedControl otherControls[] = {
    {"btnGrab", "Пипетка", "Захват цвета (пипетка)"},
    {"pnlColor", "Текущий цвет", "#000000"},
    {"imgMagnifier", "Лупа", ""},
};

QAccessibleInterface *readerView(QWidget *control)
{
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(control);
    if (!view)
        qFatal("%s has no accessible interface", qPrintable(control->objectName()));
    return view;
}

QString spokenName(QWidget *control)
{
    return readerView(control)->text(QAccessible::Name);
}

QString spokenDescription(QWidget *control)
{
    return readerView(control)->text(QAccessible::Description);
}

// The accessibility events the window sends, as a screen reader's bridge receives them.
std::vector<std::pair<QObject *, QAccessible::Event>> sentEvents;

void recordEvent(QAccessibleEvent *event)
{
    sentEvents.emplace_back(event->object(), event->type());
}

bool descriptionChangeSentFor(QObject *control)
{
    for (const auto &[object, type] : sentEvents) {
        if (object == control && type == QAccessible::DescriptionChanged)
            return true;
    }
    return false;
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(recordEvent);
        QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }), "no accessibility bridge is active");
    }

    void init() { sentEvents.clear(); }

    void controlIsNamedAndDescribed_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        const auto addRows = [](const auto &rows) {
            for (const NamedControl &row : rows)
                QTest::newRow(row.objectName) << QString::fromUtf8(row.objectName) << QString::fromUtf8(row.name)
                                              << QString::fromUtf8(row.description);
        };
        addRows(tabStops);
        addRows(otherControls);
    }

    void controlIsNamedAndDescribed()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QFETCH(QString, description);

        WindowDriver driver;
        QWidget *control = driver.find<QWidget>(qPrintable(objectName));
        QCOMPARE(spokenName(control), name);
        QCOMPARE(spokenDescription(control), description);
    }

    // A control added to the tab chain without a name would be silent; the table above must
    // hold every control the Tab key reaches.
    void tabChainHoldsOnlyTheNamedControls()
    {
        WindowDriver driver;
        QStringList reached;
        for (QWidget *w = driver.window().nextInFocusChain(); w != &driver.window(); w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&driver.window()) && w->isEnabled())
                reached << w->objectName();
        }
        QStringList named;
        for (const NamedControl &row : tabStops)
            named << QString::fromUtf8(row.objectName);
        reached.sort();
        named.sort();
        QCOMPARE(reached, named);
    }

    // Qt's own lists on Linux give their current entry as their name; these keep their own
    // name and give the entry as their value.
    void listKeepsItsNameWhenAnEntryIsChosen_data()
    {
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::newRow("code format") << "cbxDisplay"
                                     << "RGB Values"
                                     << "Формат кода цвета";
        QTest::newRow("zoom") << "cbxZoom"
                              << "Масштаб 2x"
                              << "Масштаб";
        QTest::newRow("named colour") << "cbxColors"
                                      << "olive"
                                      << "HTML цвет";
    }

    void listKeepsItsNameWhenAnEntryIsChosen()
    {
        QFETCH(QString, listName);
        QFETCH(QString, entry);
        QFETCH(QString, name);

        WindowDriver driver;
        driver.choose(qPrintable(listName), entry);
        auto *list = driver.find<QComboBox>(qPrintable(listName));
        QCOMPARE(list->currentText(), entry);
        QCOMPARE(spokenName(list), name);
        QCOMPARE(readerView(list)->text(QAccessible::Value), entry);
        QCOMPARE(readerView(list)->role(), QAccessible::ComboBox);
    }

    // The big swatch speaks the colour's code in the chosen format (HTML when none is chosen)
    // and announces each new colour, whatever produced it.
    void currentColourIsSpoken_data()
    {
        QTest::addColumn<QString>("format"); // empty: none chosen
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("typed"); // the code typed, for "code"
        QTest::addColumn<QString>("spoken");

        QTest::newRow("typed code, HTML") << "HTML Hex"
                                          << "code"
                                          << "#336699"
                                          << "#336699";
        QTest::newRow("typed code, RGB values") << "RGB Values"
                                                << "code"
                                                << "51,102,153"
                                                << "51,102,153";
        QTest::newRow("typed code, HSV") << "HSV (HSB)"
                                         << "code"
                                         << "0,255,255"
                                         << "0,255,255";
        QTest::newRow("red slider, no format") << ""
                                               << "slider"
                                               << ""
                                               << "#010000";
        QTest::newRow("red slider, Delphi") << "Delphi Hex"
                                            << "slider"
                                            << ""
                                            << "$00000001";
        QTest::newRow("number boxes, no format") << ""
                                                 << "boxes"
                                                 << ""
                                                 << "#336699";
        QTest::newRow("number boxes, C++") << "C++ Hex"
                                           << "boxes"
                                           << ""
                                           << "0x00996633";
    }

    void currentColourIsSpoken()
    {
        QFETCH(QString, format);
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(QString, spoken);

        WindowDriver driver;
        if (!format.isEmpty())
            driver.choose("cbxDisplay", format);
        auto *swatch = driver.find<QWidget>("pnlColor");
        sentEvents.clear();
        if (how == QLatin1String("code")) {
            auto *code = driver.find<QLineEdit>("edtColor");
            driver.typeInto(code, typed);
            QTest::keyClick(code, Qt::Key_Return);
        } else if (how == QLatin1String("slider")) {
            auto *red = driver.slider("ScrollBarRed");
            red->setFocus(Qt::TabFocusReason);
            QTest::keyClick(red, Qt::Key_Right);
        } else {
            driver.typeRGB(0x33, 0x66, 0x99);
        }
        QCOMPARE(spokenDescription(swatch), spoken);
        QVERIFY(descriptionChangeSentFor(swatch));
    }

    // Each palette swatch speaks its own colour, and follows a colour saved on it and a change
    // of the format.
    void paletteSwatchesSpeakTheirColours()
    {
        WindowDriver driver;
        const QStringList initial = {"#FF00AE", "#D0FF00", "#3AE2CE", "#00FFA9", "#FFDD00", "#FFDD00"};
        for (int i = 0; i < 6; ++i) {
            auto *swatch = driver.find<QWidget>(qPrintable(QStringLiteral("mempan%1").arg(i + 1)));
            QCOMPARE(spokenName(swatch), QStringLiteral("Образец цвета %1").arg(i + 1));
            QCOMPARE(spokenDescription(swatch), initial[i]);
        }

        driver.typeRGB(1, 2, 3);
        auto *second = driver.find<QWidget>("mempan2");
        sentEvents.clear();
        driver.find<QAction>("SaveColor21")->trigger();
        QCOMPARE(spokenDescription(second), QStringLiteral("#010203"));
        QVERIFY(descriptionChangeSentFor(second));

        driver.choose("cbxDisplay", QStringLiteral("RGB Values"));
        QCOMPARE(spokenDescription(second), QStringLiteral("1,2,3"));
        QCOMPARE(spokenDescription(driver.find<QWidget>("pnlColor")), QStringLiteral("1,2,3"));
    }

    // A format chosen by its shortcut, not in the list, is spoken too.
    void swatchesFollowTheFormatShortcut()
    {
        WindowDriver driver;
        driver.press(Qt::CTRL | Qt::Key_R);
        QCOMPARE(spokenDescription(driver.find<QWidget>("pnlColor")), QStringLiteral("0,0,0"));
        QCOMPARE(spokenDescription(driver.find<QWidget>("mempan1")), QStringLiteral("255,0,174"));
    }

    // The magnifier's readout says which coordinate each number is.
    void magnifierReadoutIsReadable()
    {
        WindowDriver driver;
        auto *x = driver.find<QLabel>("lblXPos");
        auto *y = driver.find<QLabel>("lblYPos");
        x->setText(QStringLiteral("12"));
        y->setText(QStringLiteral("34"));
        QCOMPARE(spokenName(x), QStringLiteral("12"));
        QCOMPARE(spokenDescription(x), QStringLiteral("Координата x"));
        QCOMPARE(spokenName(y), QStringLiteral("34"));
        QCOMPARE(spokenDescription(y), QStringLiteral("Координата y"));
    }
};

PIGMORA_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
