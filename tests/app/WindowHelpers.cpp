#include "WindowHelpers.h"

#include "DialogExpectation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {
// A text as the operator reads it: without the marks of its mnemonic.
QString Shown(QString text)
{
    return text.remove(QLatin1Char('&'));
}
} // namespace

QAction* FindAction(QWidget* window, const QString& text)
{
    for (QAction* action : window->findChildren<QAction*>())
        if (Shown(action->text()) == Shown(text))
            return action;
    return nullptr;
}

QMenu* FindMenu(QWidget* window, const QString& title)
{
    for (QMenu* menu : window->findChildren<QMenu*>())
        if (Shown(menu->title()) == Shown(title))
            return menu;
    return nullptr;
}

namespace {
// A dialog or menu the test answered must be gone once its step returned: a
// step that failed half-way (a QVERIFY inside it returns early) or an answer
// the dialog did not take would otherwise leave the test waiting in the
// dialog's event loop until the runner gives up.
void FailIfStillOpen(const QPointer<QWidget>& widget)
{
    if (!widget || !widget->isVisible())
        return;
    const QByteArray said = QStringLiteral("The %1 \"%2\" was still open after the test answered it")
                                .arg(QString::fromLatin1(widget->metaObject()->className()),
                                     widget->windowTitle())
                                .toUtf8();
    if (auto* dialog = qobject_cast<QDialog*>(widget.data()))
        dialog->reject();
    else
        widget->close();
    QTest::qFail(said.constData(), __FILE__, __LINE__);
}
} // namespace

void WhenModalOpens(std::function<void(QWidget*)> step)
{
    const DialogExpectation::Id expecting = DialogExpectation::begin();
    auto* poll = new QTimer;
    // A helper the test never needed must not answer a dialog of the next one.
    const QByteArray armedIn = DialogExpectation::runningTest();
    auto finish = [poll, expecting] {
        poll->stop();
        poll->deleteLater();
        DialogExpectation::end(expecting);
    };
    QObject::connect(poll, &QTimer::timeout, poll, [armedIn, finish, step] {
        if (DialogExpectation::runningTest() != armedIn) {
            finish();
            return;
        }
        QWidget* widget = QApplication::activePopupWidget();
        if (!widget)
            widget = QApplication::activeModalWidget();
        if (!widget)
            return;
        finish();
        const QPointer<QWidget> answered(widget);
        step(widget);
        FailIfStillOpen(answered);
    });
    poll->start(5);
}

void CloseNextBox(QString* text)
{
    WhenModalOpens([text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        *text = box->text();
        box->button(QMessageBox::Close)->click();
    });
}

void ChooseInFileDialog(QWidget* modal, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY2(dialog, modal->metaObject()->className());
    // Typed as the operator would: selectFile() of a path in another folder
    // changes the folder first, and Qt's dialog may then clear the name while
    // the new folder loads, leaving only the folder to accept.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    QVERIFY2(dialog->selectedFiles() == QStringList{path},
             qPrintable(dialog->selectedFiles().join(QLatin1Char(','))));
    static_cast<QDialog*>(dialog)->accept();
}
