#pragma once

#include <QDialog>

// "Help → Keyboard Shortcuts": every key the main window and its input line
// answer, in one table.
class ShortcutsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ShortcutsDialog(QWidget* parent = nullptr);

    // The keys and what they do, in the order shown.
    static QList<QPair<QString, QString>> shortcuts();
};
