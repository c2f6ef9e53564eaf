// The floor of any window that shows text: the bare window with one label laid out before it
// is shown, as Pigmora's labels are.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(510, 282);
    QLabel label(QStringLiteral("Красный"), &window);
    label.move(5, 12);
    label.adjustSize();
    window.show();
    return QApplication::exec();
}
