#include "MessageBoxCloser.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

MessageBoxCloser::MessageBoxCloser(QObject* parent) : QObject(parent), timer(new QTimer(this))
{
    connect(timer, &QTimer::timeout, this, &MessageBoxCloser::poll);
    timer->start(10);
}

void MessageBoxCloser::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        texts << box->text();
        titles << box->windowTitle();
        box->done(QMessageBox::Ok);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    }
}
