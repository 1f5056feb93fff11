/*
 * Shows a message in a box or, while a sink is set, hands it to that function instead. Both ways
 * of showing test the sink first, so setting one affects only messages that come later.
 */
#include "app/MessageBox.h"

#include "platform/ProgramInfo.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

MessageSink& Sink()
{
    // Built on first use, so a call during another file's static initialisation finds it ready.
    static MessageSink sink;
    return sink;
}

} // namespace

void SetMessageSink(MessageSink sink)
{
    Sink() = std::move(sink);
}

namespace {

// With LINZOR_TEST_CLOSE_MESSAGES=1: the box's caption and text on standard error, and the box
// closed as soon as it is shown.
void CloseForTestsWhenShown(QMessageBox& box)
{
    if (qEnvironmentVariableIntValue("LINZOR_TEST_CLOSE_MESSAGES") != 1)
        return;
    std::fprintf(stderr, "%s: %s\n", box.windowTitle().toUtf8().constData(),
                 box.text().toUtf8().constData());
    std::fflush(stderr);
    // Runs once the event loop has shown the box.
    QTimer::singleShot(0, &box, &QMessageBox::accept);
}

} // namespace

void ShowMessage(QWidget* pParent, QMessageBox::Icon icon, const QString& sText)
{
    if (Sink()) {
        Sink()(icon, sText);
        return;
    }
    QMessageBox box(icon, QString::fromStdString(platform::ProductName()), sText, QMessageBox::Ok,
                    pParent);
    // Must come before exec, which blocks until the box is closed: the timer fires inside exec's
    // own event loop.
    CloseForTestsWhenShown(box);
    box.exec();
}

void OpenMessage(QWidget* pParent, QMessageBox::Icon icon, const QString& sText,
                 std::function<void()> onClosed)
{
    if (Sink()) {
        Sink()(icon, sText);
        // Deferred here too, so a caller sees the same order with a sink as with a box:
        // OpenMessage returns first, then onClosed runs.
        QTimer::singleShot(0, pParent ? static_cast<QObject*>(pParent) : qApp, std::move(onClosed));
        return;
    }
    auto* box = new QMessageBox(icon, QString::fromStdString(platform::ProductName()), sText,
                                QMessageBox::Ok, pParent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, pParent ? static_cast<QObject*>(pParent) : qApp,
                     std::move(onClosed), Qt::QueuedConnection);
    box->show();
    CloseForTestsWhenShown(*box);
}
