#include "access/EndSessionsQuestion.h"

EndSessionsQuestion::EndSessionsQuestion(const QString& question, QWidget* parent)
    : QMessageBox(QMessageBox::Question, tr("Morvane"), question,
                  QMessageBox::Close | QMessageBox::Cancel, parent)
{
    setObjectName(QStringLiteral("endSessionsQuestion"));
    setAccessibleDescription(question);
    setDefaultButton(QMessageBox::Cancel);
    setEscapeButton(QMessageBox::Cancel);
}

bool EndSessionsQuestion::confirmed()
{
    return exec() == QMessageBox::Close;
}

bool EndSessionsQuestion::ask(QWidget* parent, const QString& question)
{
    EndSessionsQuestion box(question, parent);
    return box.confirmed();
}
