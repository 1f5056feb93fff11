#pragma once
// The program's modal message box: caption "Linzor", one OK button, returns when it is closed.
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

using MessageSink = std::function<void(QMessageBox::Icon icon, const QString& sText)>;
// Replaces the box by sink; an empty sink brings the box back.
void SetMessageSink(MessageSink sink);
