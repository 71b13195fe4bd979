#pragma once
// Answers given to modal windows from a timer. A fatal assertion inside
// such an answer returns before the window is closed, and the test then
// waits on the window until its time-out: an answer that cannot go on
// reports the failure, closes what is open and returns, and the test
// checks what the answer noted once the window has gone.

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace orvella::test {

// Closes the open popup menu and the active modal window, if any.
inline void CloseActiveModal()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

}  // namespace orvella::test
