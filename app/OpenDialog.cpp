#include "app/OpenDialog.h"

#include <QFile>
#include <QFileInfo>

OpenDialog::OpenDialog(QWidget* parent)
    : QFileDialog(parent, QString::fromUtf8("Datei oder Ordner öffnen – Linzor"))
{
    setObjectName("OpenDialog");
    // The desktop's dialog takes files or folders, never either.
    setOption(QFileDialog::DontUseNativeDialog);
    // In the mode for folders the dialog also lists the pages that the name filter lets through,
    // and lets one be chosen; accept tells a page from a folder.
    setFileMode(QFileDialog::Directory);
    setNameFilter(QString::fromUtf8("HTML-Seiten (*.html *.htm *.xhtml)"));
    setLabelText(QFileDialog::Accept, QString::fromUtf8("Öffnen"));
    setLabelText(QFileDialog::Reject, QString::fromUtf8("Abbrechen"));
    setLabelText(QFileDialog::LookIn, QString::fromUtf8("Suchen in:"));
    setLabelText(QFileDialog::FileName, QString::fromUtf8("Name:"));
    setLabelText(QFileDialog::FileType, QString::fromUtf8("Art:"));
}

void OpenDialog::accept()
{
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen.first());
    if (info.isDir()) {
        // The dialog's own checks for a folder; it ends the dialog when they pass.
        QFileDialog::accept();
        if (result() == QDialog::Accepted)
            emit Chosen(QFile::encodeName(info.absoluteFilePath()).toStdString());
        return;
    }
    if (!info.exists())
        return;
    done(QDialog::Accepted);
    emit Chosen(QFile::encodeName(info.absoluteFilePath()).toStdString());
}
