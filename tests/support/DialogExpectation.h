#pragma once

#include <QByteArray>

// Whether the running test is waiting for a dialog or a message box right now.
// The helpers that answer dialogs (WhenModalOpens, MessageBoxCloser, a test's
// own answering timer) hold an expectation while they wait, and the guard
// against unexpected message boxes stands aside while the running test holds
// one. An expectation counts only in the test function (and data row) that
// took it: one a test armed and never needed does not hide a box of the next.
namespace DialogExpectation {
using Id = int;
Id begin();
void end(Id id);
bool held();
// The test function and data row running now, as "function/row".
QByteArray runningTest();
} // namespace DialogExpectation

// Holds an expectation for its lifetime.
class ExpectingDialog {
public:
    ExpectingDialog() : id(DialogExpectation::begin()) {}
    ~ExpectingDialog() { DialogExpectation::end(id); }
    ExpectingDialog(const ExpectingDialog&) = delete;
    ExpectingDialog& operator=(const ExpectingDialog&) = delete;

private:
    DialogExpectation::Id id;
};
