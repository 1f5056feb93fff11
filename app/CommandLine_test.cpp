#include "app/CommandLine.h"

#include "platform/FileSystem.h"
#include "settings/IniAccess.h"

#include <QTest>

#include <string>
#include <vector>

using Args = std::vector<std::string>;
Q_DECLARE_METATYPE(Args)

class CommandLine_test : public QObject
{
    Q_OBJECT
private slots:
    // The first argument, taken as it is; for a name without a double quote the same piece as
    // the window's split (" ", double quote) of the command-line text in which each argument
    // holding a blank is enclosed in double quotes.
    void FirstArgument_data()
    {
        QTest::addColumn<Args>("args");
        QTest::addColumn<QString>("sFirst");
        QTest::newRow("no arguments") << Args {} << "";
        QTest::newRow("one path") << Args { "/tmp/a.html" } << "/tmp/a.html";
        QTest::newRow("path with blanks arrives whole")
            << Args { "/tmp/my pages/a b.html" } << "/tmp/my pages/a b.html";
        QTest::newRow("two paths, the first is used")
            << Args { "/tmp/a.html", "/tmp/b.html" } << "/tmp/a.html";
        QTest::newRow("blank path then plain path")
            << Args { "/tmp/x y.html", "/tmp/b.html" } << "/tmp/x y.html";
        QTest::newRow("umlaut bytes pass unchanged")
            << Args { "/tmp/\xc3\xa4.html" } << QString::fromUtf8("/tmp/\xc3\xa4.html");
        QTest::newRow("double quotes and a blank")
            << Args { "/tmp/Bericht \"neu\".html" } << "/tmp/Bericht \"neu\".html";
        QTest::newRow("one double quote") << Args { "/tmp/a\".html" } << "/tmp/a\".html";
        QTest::newRow("empty first argument") << Args { "", "/tmp/b.html" } << "";
    }
    // "--help" and "--version" (and their short forms "-h" and "-V") as the first argument print
    // and end; a file of such a name is given with its folder. They once opened the window on a
    // file "--help", and "-h" and "-V" opened the window without a word.
    void Request_data()
    {
        QTest::addColumn<Args>("args");
        QTest::addColumn<int>("request");
        QTest::newRow("nothing") << Args {} << int(StartRequest::Window);
        QTest::newRow("a file") << Args { "a.html" } << int(StartRequest::Window);
        QTest::newRow("--help") << Args { "--help" } << int(StartRequest::Help);
        QTest::newRow("--version") << Args { "--version", "a.html" } << int(StartRequest::Version);
        QTest::newRow("-h") << Args { "-h" } << int(StartRequest::Help);
        QTest::newRow("-V") << Args { "-V", "a.html" } << int(StartRequest::Version);
        QTest::newRow("-v is no option") << Args { "-v" } << int(StartRequest::Window);
        QTest::newRow("file named -h") << Args { "./-h" } << int(StartRequest::Window);
        QTest::newRow("file named --help") << Args { "./--help" } << int(StartRequest::Window);
        QTest::newRow("--help after the file")
            << Args { "a.html", "--help" } << int(StartRequest::Window);
    }
    void Request()
    {
        QFETCH(Args, args);
        QFETCH(int, request);
        QCOMPARE(int(RequestOf(args)), request);
    }

    void FirstArgument()
    {
        QFETCH(Args, args);
        QFETCH(QString, sFirst);
        const std::string sArgument = FileArgument(args);
        QCOMPARE(QString::fromStdString(sArgument), sFirst);
        if (args.empty() || args[0].empty() || args[0].find('"') != std::string::npos)
            return;
        std::string sText;
        for (const std::string& sArg : args)
            sText += (sText.empty() ? "" : " ")
                + (sArg.find(' ') != std::string::npos ? '"' + sArg + '"' : sArg);
        IniAccess ini { platform::RealFileSystem() };
        std::vector<std::string> pieces;
        ini.String2Array(pieces, " ", sText, 34, false);
        QCOMPARE(QString::fromStdString(pieces.at(0)), sFirst);
    }
};

QTEST_APPLESS_MAIN(CommandLine_test)
#include "CommandLine_test.moc"
