// The reference without text: a plain Qt window of Pigmora's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(510, 282);
    window.show();
    return QApplication::exec();
}
