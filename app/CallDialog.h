#pragma once

#include "agw/Ax25Session.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// What "&Connect" asks on an AX.25 host (an AGWPE server or a KISS TNC): the
// station to call, up to seven digipeaters and the radio port, with the calls
// made before offered; or unproto to a destination; or only being on the
// channel. It checks every call before it closes.
class CallDialog : public QDialog {
    Q_OBJECT

public:
    // `recent`: earlier choices as recentText() wrote them, newest first;
    // `radioPorts`: the server's port names (none known: one port).
    CallDialog(const QStringList& recent, const QStringList& radioPorts, QWidget* parent = nullptr);

    Ax25Session::Station station() const { return chosen; }
    // Unproto was chosen: the station is the destination of UI frames.
    bool unproto() const;
    // Monitor only was chosen: on the channel, no station.
    bool monitorOnly() const;
    // The unproto destination offered when Unproto is ticked (as
    // recentText() wrote it; empty: CQ).
    void setLastUnproto(const QString& destination) { unprotoLine = destination; }
    // Starts on `call` (a station chosen from the heard list).
    void offerCall(const QString& call, int radioPort);
    // The server's radio ports, once they are known; the choice stays.
    void setRadioPorts(const QStringList& radioPorts);

    // A choice as one line ("G4ABC-7 via G4DIG,G4DIG-2 on port 1") and back;
    // the line's station is empty when it is not such a line.
    static QString recentText(const Ax25Session::Station& station);
    static Ax25Session::Station fromRecent(const QString& text);
    // The digipeaters as typed (commas or blanks between them), or a
    // message saying what is wrong.
    static QList<QByteArray> parseVia(const QString& text, QString* problem);

    QComboBox* callBox() const { return callCombo; }
    QLineEdit* viaEdit() const { return viaLine; }
    QComboBox* portBox() const { return portCombo; }
    QLabel* problemLabel() const { return problem; }
    QCheckBox* unprotoBox() const { return unprotoCheck; }
    QCheckBox* monitorOnlyBox() const { return monitorOnlyCheck; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tryAccept();
    void recentChosen(int index);
    void unprotoToggled(bool on);
    void monitorOnlyToggled(bool on);
    void fill(const Ax25Session::Station& station);
    // `described` tells a screen reader `hint`, and "Empty." first while
    // `field` is.
    static void describeWhenEmpty(QLineEdit* field, QWidget* described, const QString& hint);

    QComboBox* callCombo;
    QLineEdit* viaLine;
    QComboBox* portCombo;
    QLabel* problem;
    QLabel* callLabel;
    QCheckBox* unprotoCheck;
    QCheckBox* monitorOnlyCheck;
    QString unprotoLine; // the last unproto destination, offered when ticked
    QStringList recentLines;
    Ax25Session::Station chosen;
};
