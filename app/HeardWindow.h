#pragma once

#include <QWidget>

class HeardList;
class QLabel;
class QSortFilterProxyModel;
class QTableView;

// The "Heard Stations" window: the heard list of the current tab's host,
// sortable by any column, newest first to begin with, following the list
// as frames arrive. Enter or a double-click on a station asks to connect to
// it where the host can make such a call.
class HeardWindow : public QWidget {
    Q_OBJECT

public:
    explicit HeardWindow(QWidget* parent = nullptr);

    // Shows `list` (null: no host) under `hostTitle`; `canConnect`: the host
    // makes direct calls, so choosing a station offers to connect to it.
    void showList(HeardList* list, const QString& hostTitle, bool canConnect);
    QTableView* table() const { return view; }

signals:
    void stationChosen(const QString& call, int port);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QModelIndex& index);
    void updateHint();

    QLabel* hint;
    QTableView* view;
    QSortFilterProxyModel* proxy;
    HeardList* current = nullptr;
    bool connectable = false;
};
