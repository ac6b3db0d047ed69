/*
 * Shows the program's keyboard shortcuts as a read-only table of two columns, the keys and what
 * they do. The constructor calls shortcuts() once, sizes the table from the result and copies each
 * pair into a row, so the list alone decides the dialog's content and order. The list is text and
 * binds no key: a shortcut changed where it is handled has to be changed here by hand.
 */
#include "app/ShortcutsDialog.h"

#include "access/CurrentCellFocus.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

QList<QPair<QString, QString>> ShortcutsDialog::shortcuts()
{
    // Built anew on each call, so tr() uses the translators installed at that moment. The order
    // matters: "Shift+ the keys above" makes sense only straight after the two scrolling rows.
    return {
        {tr("Return"), tr("Send the input line (connect again when not connected)")},
        {tr("Up, Down"), tr("Walk through the lines sent")},
        {tr("Escape"), tr("Cancel the running transfer")},
        {tr("Page Up, Page Down"), tr("Scroll the terminal pane")},
        {tr("Ctrl+Home, Ctrl+End"), tr("Go to the top or the end of the terminal pane")},
        {tr("Shift+ the keys above"), tr("The same for the monitor pane")},
        {tr("Ctrl+1, Ctrl+2"),
         tr("Into the terminal pane, the monitor pane, to read it with the arrow keys; the "
            "same key again, or Escape, back to the input line")},
        {tr("Right-click in the input line"), tr("Paste")},
        {tr("Ctrl+C"), tr("Copy the selection of a pane (selecting copies too)")},
        {tr("Ctrl+F"), tr("Find in the pane last used (the terminal pane at first)")},
        {tr("Enter, F3 / Shift+Enter, Shift+F3"),
         tr("In the find bar: next match / previous match")},
        {tr("Ctrl+G, Ctrl+Shift+G"), tr("Find next / previous in the pane last used")},
        {tr("Ctrl+L"), tr("Clear the pane last used")},
        {tr("Ctrl+S"), tr("Save the pane last used as a text file")},
        {tr("End in a pane"), tr("Back to its end, following new text again")},
        {tr("F1 ... F12, Shift+F1 ... Shift+F12"),
         tr("Send the key's macro (Setup \u2192 Macros...)")},
        {tr("Escape in the find bar"), tr("Close it and go back to the input line")},
        {tr("Ctrl+H"), tr("Heard Stations: who the current tab's host has heard")},
        {tr("Ctrl+T"), tr("New tab")},
        {tr("Ctrl+W"), tr("Close the tab")},
        {tr("Ctrl+Page Down, Ctrl+Page Up"), tr("Next tab, previous tab")},
        {tr("Alt+1 ... Alt+9"), tr("Go to that tab")},
        {tr("Ctrl+Q"), tr("Quit Morvane")},
    };
}

ShortcutsDialog::ShortcutsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("shortcutsDialog"));
    setWindowTitle(tr("Keyboard Shortcuts"));
    const auto rows = shortcuts();
    auto* table = new QTableWidget(rows.size(), 2, this);
    table->setObjectName(QStringLiteral("shortcutsTable"));
    table->setHorizontalHeaderLabels({tr("Keys"), tr("Does")});
    table->verticalHeader()->hide();
    // Table items are editable by default; without this a double click would open an editor on the
    // text.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the Close button; the arrow keys walk the table.
    table->setTabKeyNavigation(false);
    // Column 0 takes the pair's first string and column 1 its second, matching the header labels:
    // row 0 reads "Return", then "Send the input line...". The table owns the items.
    for (int i = 0; i < rows.size(); ++i) {
        table->setItem(i, 0, new QTableWidgetItem(rows.at(i).first));
        table->setItem(i, 1, new QTableWidgetItem(rows.at(i).second));
    }
    // The keys keep their width; what they do wraps in the rest, so the
    // table never needs scrolling sideways.
    table->setWordWrap(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Hidden, the vertical header still sets the row heights. Fitted to their contents, they make
    // room for text wrapped onto a second line, which a fixed height would cut off.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The table opens on its first row, current and selected, so that the
    // focus comes with the row and the first Down goes to the second.
    table->setCurrentCell(0, 0);
    CurrentCellFocus::install(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it arrives as rejected, not accepted, and ends the
    // dialog as Escape does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(buttons);
    // Only the opening size; the layout shares out the room again when the dialog is resized.
    resize(620, 440);
}
