#pragma once
// The program's modal message box: caption "Linzor", one OK button. ShowMessage returns when it
// is closed; OpenMessage returns at once and runs a function once it is closed, so that no event
// loop of a box ever runs inside another's: the window shows one box at a time that way, and
// what arrives meanwhile waits for it in the window's own event loop.
//
// Two ways for tests to get past the box, both outside normal use:
// - in the same process, SetMessageSink hands each message to a function instead of a box;
// - for a started program, the environment variable LINZOR_TEST_CLOSE_MESSAGES=1 makes each box
//   print "caption: text" on standard error and close itself as soon as it is shown.

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

void ShowMessage(QWidget* pParent, QMessageBox::Icon icon, const QString& sText);

// The same box, shown modal for the whole program without waiting for it; onClosed runs from the
// event loop once it is closed (with a sink: once the sink has it), unless pParent has gone by
// then.
void OpenMessage(QWidget* pParent, QMessageBox::Icon icon, const QString& sText,
                 std::function<void()> onClosed);

using MessageSink = std::function<void(QMessageBox::Icon icon, const QString& sText)>;
// Replaces the box by sink; an empty sink brings the box back.
void SetMessageSink(MessageSink sink);
