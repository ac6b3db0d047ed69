// How long finding text in a full pane takes: a pane of Scrollback::DefaultLines
// monitor-like lines, shown, searched for a text it does not hold (the whole
// document is read), for a text on every line (every match counted), with and
// without match case; and the find bar's step as the operator types a
// letter, its highlights and count included. Each figure is the median of
// several runs, in milliseconds; searching as one types wants under 50.

#include "find/FindBar.h"
#include "stream/PaneAppender.h"
#include "stream/PaneSearch.h"
#include "stream/Scrollback.h"
#include "stream/TextRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The empty paragraph after the last line end makes the pane's paragraphs
// exactly MaxLines, the most it keeps.
constexpr int Lines = Scrollback::DefaultLines - 1;
constexpr int Runs = 7;
constexpr int PaneWidth = 770;
constexpr int PaneHeight = 300;

double medianMs(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void fill(QPlainTextEdit* pane)
{
    constexpr int LinesPerPiece = 60;
    for (int i = 0; i < Lines; i += LinesPerPiece) {
        PaneAppender appender(pane);
        for (int j = i; j < qMin(Lines, i + LinesPerPiece); ++j)
            appender.insert(QStringLiteral("%1 G8BPQ-%2>ID Port=%3 <UI C>: NET/ROM node broadcast "
                                           "heard at 12:%4\r")
                                .arg(j)
                                .arg(j % 16)
                                .arg(j % 4 + 1)
                                .arg(j % 60, 2, 10, QLatin1Char('0')),
                            TextRun::NoColour);
        appender.finish();
    }
    PaneAppender::settle(pane);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* pane = new QPlainTextEdit(&window);
    pane->setReadOnly(true);
    pane->setFixedSize(PaneWidth, PaneHeight);
    auto* input = new QLineEdit(&window);
    auto* bar = new FindBar(&window);
    layout->addWidget(pane);
    layout->addWidget(bar);
    layout->addWidget(input);
    window.show();
    fill(pane);
    app.processEvents();
    std::printf("pane: %d paragraphs, %d characters\n", pane->document()->blockCount(),
                pane->document()->characterCount());

    QTextDocument* document = pane->document();
    int count = 0;
    const auto search = [&](const QString& text, Qt::CaseSensitivity cs) {
        return [&, text, cs] { count = PaneSearch(document, text, cs).count(); };
    };
    struct Case {
        const char* name;
        QString text;
        Qt::CaseSensitivity cs;
    };
    const Case cases[] = {
        {"miss, match case", QStringLiteral("G0XYZ"), Qt::CaseSensitive},
        {"miss, any case", QStringLiteral("g0xyz"), Qt::CaseInsensitive},
        {"every line, match case", QStringLiteral("NET/ROM"), Qt::CaseSensitive},
        {"every line, any case", QStringLiteral("net/rom"), Qt::CaseInsensitive},
    };
    for (const Case& c : cases) {
        const double ms = medianMs(search(c.text, c.cs));
        std::printf("PaneSearch %-24s %8.2f ms  (%d matches)\n", c.name, ms, count);
    }

    // The bar's whole step for one typed letter: search, current match,
    // highlights, count; the last letter makes it a miss.
    bar->setPane(pane);
    bar->setReturnFocus(input);
    bar->open();
    auto* text = bar->findChild<QLineEdit*>(QStringLiteral("findText"));
    const double hit = medianMs([&] {
                           text->setText(QStringLiteral("NET/RO"));
                           text->setText(QStringLiteral("NET/ROM"));
                       }) /
                       2;
    std::printf("FindBar typing, every line matches %8.2f ms  (%d matches)\n", hit,
                bar->matchCount());
    const double miss = medianMs([&] {
                            text->setText(QStringLiteral("G0XY"));
                            text->setText(QStringLiteral("G0XYZ"));
                        }) /
                        2;
    std::printf("FindBar typing, no match           %8.2f ms  (%d matches)\n", miss,
                bar->matchCount());
    return 0;
}
