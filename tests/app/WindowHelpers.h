#pragma once

#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

// Finding a window's menus and items the way the operator sees them, and
// answering the next modal dialog or popup menu that opens.
QAction* FindAction(QWidget* window, const QString& text);
QMenu* FindMenu(QWidget* window, const QString& title);
// Runs `step` on the next popup menu or modal dialog that opens in the
// running test function; the test fails when the menu or dialog is still open
// after the step. A helper the test never needed expires with its test.
void WhenModalOpens(std::function<void(QWidget*)> step);
// Answers the next message box with Close; its text goes to `text`.
void CloseNextBox(QString* text);
// In a step: chooses the file or folder `path` in a file dialog and accepts it.
void ChooseInFileDialog(QWidget* modal, const QString& path);
