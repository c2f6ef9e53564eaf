#include "palette/completionlist.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>

void closeCompletionListOnAccept(QFileDialog *dialog)
{
    // The dialog announces the chosen files just before it hides; a desktop's own dialog
    // has no completer here.
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [dialog] {
        for (const QCompleter *completer : dialog->findChildren<QCompleter *>()) {
            QAbstractItemView *list = completer->popup();
            if (list && list->isVisible())
                list->hide();
        }
    });
}
