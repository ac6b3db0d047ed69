#pragma once

// The pane widget the benchmark drives: the program's own, or, built as
// bench_stream_before, the one the pane code of the earlier tree wrote to.
#ifdef MORVANE_BENCH_BEFORE
#include <QTextEdit>
using BenchPane = QTextEdit;
#else
#include <QPlainTextEdit>
using BenchPane = QPlainTextEdit;
#endif
