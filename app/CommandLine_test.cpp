#include "app/CommandLine.h"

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
    // The joined text, and its first piece after the window's split (" ", double quote).
    void JoinAndSplit_data()
    {
        QTest::addColumn<Args>("args");
        QTest::addColumn<QString>("sText");
        QTest::addColumn<QString>("sFirst");
        QTest::newRow("no arguments") << Args {} << ""
                                      << "";
        QTest::newRow("one path") << Args { "/tmp/a.html" } << "/tmp/a.html"
                                  << "/tmp/a.html";
        QTest::newRow("path with blanks arrives whole")
            << Args { "/tmp/my pages/a b.html" } << "\"/tmp/my pages/a b.html\""
            << "/tmp/my pages/a b.html";
        QTest::newRow("two paths, the first is used")
            << Args { "/tmp/a.html", "/tmp/b.html" } << "/tmp/a.html /tmp/b.html"
            << "/tmp/a.html";
        QTest::newRow("blank path then plain path")
            << Args { "/tmp/x y.html", "/tmp/b.html" } << "\"/tmp/x y.html\" /tmp/b.html"
            << "/tmp/x y.html";
        QTest::newRow("umlaut bytes pass unchanged")
            << Args { "/tmp/\xc3\xa4.html" } << QString::fromUtf8("/tmp/\xc3\xa4.html")
            << QString::fromUtf8("/tmp/\xc3\xa4.html");
    }
    void JoinAndSplit()
    {
        QFETCH(Args, args);
        QFETCH(QString, sText);
        QFETCH(QString, sFirst);
        const std::string sJoined = CommandLineText(args);
        QCOMPARE(QString::fromStdString(sJoined), sText);
        IniAccess ini;
        std::vector<std::string> pieces;
        ini.String2Array(pieces, " ", sJoined, 34, false);
        QCOMPARE(QString::fromStdString(pieces.at(0)), sFirst);
    }
};

QTEST_APPLESS_MAIN(CommandLine_test)
#include "CommandLine_test.moc"
