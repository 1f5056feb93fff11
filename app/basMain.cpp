#include "app/basMain.h"

#include "app/CommandLine.h"
#include "app/DocumentOpener.h"
#include "app/HandOverServer.h"
#include "app/MessageBox.h"
#include "app/ProgramSettings.h"
#include "app/ReportText.h"
#include "app/SingleInstance.h"
#include "app/frmMain.h"
#include "platform/FileSystem.h"
#include "platform/ProgramInfo.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

std::unique_ptr<IniAccess> gIni;

namespace {

// Prints sText on standard output; 0 when it was written whole.
int Print(const std::string& sText)
{
    const bool bWritten = std::fwrite(sText.data(), 1, sText.size(), stdout) == sText.size();
    return std::fflush(stdout) == 0 && bWritten ? 0 : 1;
}

} // namespace

int Main(int argc, char** argv)
{
    // Before the application, which would want a display for a text on the terminal.
    switch (RequestOf(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc))) {
    case StartRequest::Help:
        return Print(HelpText());
    case StartRequest::Version:
        return Print(VersionText());
    case StartRequest::Window:
        break;
    }

    QApplication app(argc, argv);
    app.setApplicationName(QString::fromStdString(platform::ProductName()));
    app.setDesktopFileName("linzor");
    DocumentOpener opener;
    opener.Install();
    // The one disk of the program: every part is handed what it needs of it.
    platform::FileSystem& disk = platform::RealFileSystem();

    // QApplication has taken its own options (-platform, ...) out of argv by now.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::string sFileArgument = FileArgument(args);

    // 1. Another instance runs. A file named here goes to its window, which analyses it and
    // comes to the front, and this start ends quietly; without a file, or when that window does
    // not answer within a second, say so and end. No window, nothing written.
    SingleInstance instance(disk);
    if (!instance.Acquire()) {
        if (!sFileArgument.empty() && instance.HandOver(sFileArgument))
            return 0;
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
                        .arg(DecodeReportBytes(QByteArray::fromStdString(status.Path())),
                             QString::fromLocal8Bit(status.Reason().c_str())));
        return 1;
    }

    // 2.-3. The settings file lies next to the program and is named after the product.
    gIni = std::make_unique<IniAccess>(disk);
    gIni->IniFile(sFolder + "/" + platform::ProductName() + ".ini");

    int nExit = 0;
    {
        // 4. Show the window; the program lives as long as it is open.
        frmMain form(disk, sFolder, sFileArgument);
        // A report that no viewer took is shown by the window itself.
        QObject::connect(
            &opener, &DocumentOpener::NotOpened, &form,
            [&form](const QByteArray& sPath) { form.ShowReportItself(sPath.toStdString()); });
        // Files of later starts. Without a listener, or without room for them while the window
        // is busy, those starts say that Linzor runs already.
        HandOverServer handOver;
        form.TakeHandOversFrom(handOver);
        if (const std::string sLockFolder = instance.Folder(); !sLockFolder.empty()) {
            if (const platform::Status st = handOver.Listen(sLockFolder); !st.ok())
                std::fprintf(stderr, "Linzor: spätere Starts können keine Datei übergeben (%s)\n",
                             st.ToString().c_str());
        }
        form.Form_Load();
        nExit = app.exec();
    }
    gIni.reset();
    return nExit;
}
