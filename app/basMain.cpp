#include "app/basMain.h"

#include "app/CommandLine.h"
#include "app/DocumentOpener.h"
#include "app/MessageBox.h"
#include "app/ReportViewer.h"
#include "app/SingleInstance.h"
#include "app/frmMain.h"
#include "platform/ProgramInfo.h"

#include <QApplication>
#include <QFile>

#include <string>
#include <vector>

std::unique_ptr<IniAccess> gIni;

int Main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QString::fromStdString(platform::ProductName()));
    app.setDesktopFileName("linzor");
    DocumentOpener opener;
    opener.Install();
    // The one disk of the program: every part is handed what it needs of it.
    platform::FileSystem& disk = platform::RealFileSystem();

    // 1. Another instance runs: say so and end; no window, nothing written.
    SingleInstance instance(disk);
    if (!instance.Acquire()) {
        ShowMessage(nullptr, QMessageBox::Information,
                    QString::fromUtf8("Anwendung ist bereits geöffnet."));
        return 0;
    }

    std::string sFolder;
    if (const platform::Status status = platform::FindProgramFolder(disk, sFolder); !status.ok()) {
        // A folder that another user can steer (a link, theirs, or writable for them) is not
        // written to at all; without a folder the report and the settings would land nowhere.
        ShowMessage(nullptr, QMessageBox::Critical,
                    QString::fromUtf8("Linzor schreibt seinen Bericht und seine Einstellungen "
                                      "nicht in den Ordner\n%1\n\nGrund: %2")
                        .arg(QFile::decodeName(status.Path().c_str()),
                             QString::fromLocal8Bit(status.Reason().c_str())));
        return 1;
    }

    // 2.-3. The settings file lies next to the program and is named after the product.
    gIni = std::make_unique<IniAccess>(disk);
    gIni->IniFile(sFolder + "/" + platform::ProductName() + ".ini");

    // QApplication has taken its own options (-platform, ...) out of argv by now.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    int nExit = 0;
    {
        // 4. Show the window; the program lives as long as it is open.
        frmMain form(disk, sFolder, FileArgument(args));
        // A report that no viewer took is shown by the window itself.
        QObject::connect(
            &opener, &DocumentOpener::NotOpened, &form,
            [&form, &disk](const QString& sPath) { ReportViewer::ShowReport(disk, sPath, &form); });
        form.Form_Load();
        nExit = app.exec();
    }
    gIni.reset();
    return nExit;
}
