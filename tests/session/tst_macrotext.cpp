// A macro's text as it is sent: the fields filled in, the lines cut, the
// place of a file, and no field that reaches the password.
#include "session/MacroText.h"

#include <QtTest>

using MacroText::Step;

namespace {

// A fixed moment: 21 Dec 2026, 23:41:07 UTC.
QDateTime moment()
{
    return QDateTime(QDate(2026, 12, 21), QTime(23, 41, 7), Qt::UTC);
}

// The steps as text: each line in [], a file as FILE.
QString shown(const QList<Step>& steps)
{
    QStringList parts;
    for (const Step& step : steps) {
        if (step.kind == Step::Kind::File) {
            parts << QStringLiteral("FILE");
            continue;
        }
        for (const QString& line : step.lines)
            parts << QLatin1Char('[') + line + QLatin1Char(']');
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestMacroText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void expansion_data();
    void expansion();
    void localAndUtcDiffer();
    void aLineOfAnEmptyFieldIsStillSent();
    void previewShowsTheFile();
};

void TestMacroText::initTestCase()
{
    // run-isolated.sh may leave the zone to the machine; the local fields
    // are checked against Qt's own conversion, the UTC ones exactly.
    qputenv("TZ", "Europe/Paris");
    tzset();
}

void TestMacroText::expansion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString local = moment().toLocalTime().toString(QStringLiteral("HH:mm"));
    const QString localDate = moment().toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));

    QTest::newRow("plain text is one line") << "CQ CQ"
                                            << "[CQ CQ]";
    QTest::newRow("the call is the host's user name") << "de %call k"
                                                      << "[de G4XYZ k]";
    QTest::newRow("fields are read in any case") << "%CALL %Call"
                                                 << "[G4XYZ G4XYZ]";
    QTest::newRow("the time is local HH:MM") << "%time"
                                             << "[" + local + "]";
    QTest::newRow("the date is local YYYY-MM-DD") << "%date"
                                                  << "[" + localDate + "]";
    QTest::newRow("the UTC time is the time in UTC") << "%utctime"
                                                     << "[23:41]";
    QTest::newRow("the UTC date is the date in UTC") << "%utcdate"
                                                     << "[2026-12-21]";
    QTest::newRow("two percent signs are one") << "100%% %%call"
                                               << "[100% %call]";
    QTest::newRow("an unknown field is sent as typed") << "%name %x %"
                                                       << "[%name %x %]";
    QTest::newRow("a field followed by a letter is no field") << "%callsign"
                                                              << "[%callsign]";
    QTest::newRow("a field followed by a digit or a dash is one") << "%call-7 %call1"
                                                                  << "[G4XYZ-7 G4XYZ1]";
    QTest::newRow("the password is no field") << "%password"
                                              << "[%password]";
    QTest::newRow("nor anything like it") << "%pass %pw %passwd %secret"
                                          << "[%pass %pw %passwd %secret]";
    QTest::newRow("each LF ends a line") << "BBS\nL\nR 1"
                                         << "[BBS] [L] [R 1]";
    QTest::newRow("the last LF starts no empty line") << "BBS\n"
                                                      << "[BBS]";
    QTest::newRow("empty lines inside are sent") << "A\n\nB"
                                                 << "[A] [] [B]";
    QTest::newRow("a lone LF is one empty line") << "\n"
                                                 << "[]";
    QTest::newRow("an empty text sends nothing") << ""
                                                 << "";
    QTest::newRow("a file alone is a file") << "%file"
                                            << "FILE";
    QTest::newRow("the text before a file goes first") << "Here it is: %file"
                                                       << "[Here it is: ] FILE";
    QTest::newRow("the LF after a file goes with it") << "S\n%file\nBye"
                                                      << "[S] FILE [Bye]";
    QTest::newRow("text after a file on its line is a line of its own") << "%file thanks"
                                                                        << "FILE [ thanks]";
    QTest::newRow("two files one after the other") << "%file%file"
                                                   << "FILE FILE";
    QTest::newRow("fields on several lines") << "%call\n%utctime %utcdate"
                                             << "[G4XYZ] [23:41 2026-12-21]";
}

void TestMacroText::expansion()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(shown(MacroText::expand(text, {QStringLiteral("G4XYZ"), moment()})), expected);
}

void TestMacroText::localAndUtcDiffer()
{
    // Paris is an hour ahead in December: past midnight there already.
    const QList<Step> steps =
        MacroText::expand(QStringLiteral("%time %date|%utctime %utcdate"), {QString(), moment()});
    QCOMPARE(shown(steps), QStringLiteral("[00:41 2026-12-22|23:41 2026-12-21]"));
}

void TestMacroText::aLineOfAnEmptyFieldIsStillSent()
{
    // A host with no user name: the line of its call goes out empty, as
    // the operator's text has a line there.
    QCOMPARE(shown(MacroText::expand(QStringLiteral("%call"), {QString(), moment()})),
             QStringLiteral("[]"));
    QCOMPARE(shown(MacroText::expand(QStringLiteral("de\n%call"), {QString(), moment()})),
             QStringLiteral("[de] []"));
}

void TestMacroText::previewShowsTheFile()
{
    const QList<Step> steps =
        MacroText::expand(QStringLiteral("Sending\n%file\n73 de %call"), {"G4XYZ", moment()});
    QCOMPARE(MacroText::preview(steps, QStringLiteral("<file>")),
             QStringLiteral("Sending\n<file>\n73 de G4XYZ"));
}

QTEST_APPLESS_MAIN(TestMacroText)
#include "tst_macrotext.moc"
