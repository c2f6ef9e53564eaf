#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class UrlLink;

// The About box: the program's name, icon and maker, links to the maker's site and support
// address, and the readme. Only "ОК" closes it; it opens centred over the main window the
// first time and where it was left after that.
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *mainWindow);

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnReadmeClick();

    QLabel *imgLogo = nullptr;
    QLabel *Imageicon = nullptr;
    QLabel *lblAppName = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *UserTLabel1 = nullptr;
    QLabel *lblFreeware = nullptr;
    QLabel *lblEmail = nullptr;
    UrlLink *URLLink1 = nullptr;
    QLabel *lblWebsite = nullptr;
    UrlLink *URLLink3 = nullptr;
    QPushButton *btnReadme = nullptr;
    QPushButton *btnOK = nullptr;
};
