#pragma once

#include <QWidget>

class HeardList;
class QLabel;
class ColumnNamedCells;
class QTableView;

// The "Heard Stations" window: the heard list of the current tab's host,
// sortable by any column, newest first to begin with, following the list
// as frames arrive. Enter or a double-click on a station asks to connect to
// it where the host can make such a call; on a node host it says how to
// call from the node instead. Escape, Ctrl+W and its Close button close it.
class HeardWindow : public QWidget {
    Q_OBJECT

public:
    explicit HeardWindow(QWidget* parent = nullptr);

    // Shows `list` (null: no host) under `hostTitle`; `canConnect`: the host
    // makes direct calls, so choosing a station offers to connect to it.
    void showList(HeardList* list, const QString& hostTitle, bool canConnect);
    QTableView* table() const { return view; }
    // The line under the table that answers the operator's last choice.
    QString statusText() const;

signals:
    void stationChosen(const QString& call, int port);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(const QModelIndex& index);
    // The top row becomes current when none is.
    void chooseFirstRow();
    void updateHint();
    void rememberSelection();
    void restoreSelection();

    QLabel* hint;
    QLabel* status;
    QTableView* view;
    ColumnNamedCells* proxy;
    HeardList* current = nullptr;
    bool connectable = false;
    // The station the operator selected, kept by call and port while the
    // list re-sorts under it; `modelChanging` while the proxy moves rows.
    QString selectedCall;
    int selectedPort = -1;
    int selectedRow = -1; // where it showed last
    bool modelChanging = false;
};
