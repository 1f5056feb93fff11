#pragma once
// The window's dialog for choosing what to analyse by keyboard or mouse (Ctrl+O): it lists
// folders and HTML pages (*.html, *.htm, *.xhtml, as a folder's pages are found); a page chosen
// is analysed, and "Öffnen" with no page chosen takes the folder shown (or the folder chosen),
// whose summary is then made. Qt's own dialog, not the desktop's: only it can take both.
//
// It says what was chosen with Chosen, as the bytes of the path (the dialog reads names as
// UTF-8: a name that is not can be dropped or named on the command line instead).

#include <QFileDialog>

#include <string>

class OpenDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit OpenDialog(QWidget* parent = nullptr);

    void accept() override;

signals:
    void Chosen(const std::string& sPath);
};
