/*
 * Shows a message box with the program's version and two Qt versions: the one it was compiled with
 * and, from qVersion(), the one loaded at run time.
 */
#include "app/AboutBox.h"

#include <QMessageBox>

void AboutBox::show(QWidget* parent)
{
    QMessageBox::about(
        parent, tr("About Morvane"),
        tr("<p><b>Morvane</b> %1</p>"
           "<p>A desktop terminal for packet-radio nodes: the node's answers and the "
           "frames it monitors, files by YAPP, inbound callers.</p>"
           "<p>MIT License. Built with Qt %2, running on Qt %3.</p>")
            .arg(QLatin1String(MORVANE_VERSION), QLatin1String(QT_VERSION_STR),
                 QLatin1String(qVersion())));
}
