// The English program reads its plurals ("1 new line", "2 new lines") from
// morvane_en.qm, as the program loads it: every test program installs the
// build's copy at start, so that a window made in the test's own process
// reads as the program does.
#include <QCoreApplication>
#include <QTranslator>

namespace {
void InstallEnglishPlurals()
{
    static QTranslator english;
    if (english.load(QStringLiteral("morvane_en"), QStringLiteral(MORVANE_BUILD_TRANSLATIONS)))
        QCoreApplication::installTranslator(&english);
    else
        qFatal("morvane_en.qm is not in %s: build the translations first", MORVANE_BUILD_TRANSLATIONS);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallEnglishPlurals)
