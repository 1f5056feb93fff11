// The window's file intake from a drop: which data offer a local file, and the exact bytes of
// its path, read from the URL list's encoded form.

#include "app/DroppedFiles.h"
#include "app/FileUrl.h"

#include <QMimeData>
#include <QTest>
#include <QUrl>

class DroppedFiles_test : public QObject
{
    Q_OBJECT
private slots:
    void Offers_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("sText");
        QTest::addColumn<bool>("bOffers");
        QTest::addColumn<QString>("sFirst");
        QTest::newRow("three files, first taken")
            << QList<QUrl> { QUrl::fromLocalFile("/tmp/a.html"), QUrl::fromLocalFile("/tmp/b.html"),
                             QUrl::fromLocalFile("/tmp/c.html") }
            << "" << true << "/tmp/a.html";
        QTest::newRow("folder is a local file too")
            << QList<QUrl> { QUrl::fromLocalFile("/tmp") } << "" << true << "/tmp";
        QTest::newRow("plain text") << QList<QUrl> {} << "hello" << false << "";
        QTest::newRow("web address only")
            << QList<QUrl> { QUrl("https://example.org/a.html") } << "" << false << "";
        QTest::newRow("web address before a file")
            << QList<QUrl> { QUrl("https://example.org/"), QUrl::fromLocalFile("/tmp/b.html") }
            << "" << true << "/tmp/b.html";
        QTest::newRow("path with blank and umlaut")
            << QList<QUrl> { QUrl::fromLocalFile(QString::fromUtf8("/tmp/my \xc3\xa4.html")) } << ""
            << true << QString::fromUtf8("/tmp/my \xc3\xa4.html");
    }
    // The list as another program writes it, as bytes. A name's byte that is not UTF-8 (here a
    // Latin-1 "ä", E4) came back as U+FFFD, so the file was reported "Nicht gefunden".
    void UriListBytes_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("sPath"); // empty: no local file
        QTest::newRow("latin-1 byte, encoded")
            << QByteArray("file:///tmp/B%E4r/a.html\r\n") << QByteArray("/tmp/B\xE4r/a.html");
        QTest::newRow("utf-8, encoded")
            << QByteArray("file:///tmp/%C3%A4%20b.html\r\n") << QByteArray("/tmp/\xC3\xA4 b.html");
        QTest::newRow("encoded percent sign, hash and question mark")
            << QByteArray("file:///tmp/100%25%23%3F.html") << QByteArray("/tmp/100%#?.html");
        QTest::newRow("fragment is no part of the path")
            << QByteArray("file:///tmp/a.html#top") << QByteArray("/tmp/a.html");
        QTest::newRow("localhost")
            << QByteArray("FILE://LocalHost/tmp/a.html") << QByteArray("/tmp/a.html");
        QTest::newRow("another machine's file, then ours")
            << QByteArray("file://elsewhere/tmp/a.html\r\nfile:///tmp/b.html\r\n")
            << QByteArray("/tmp/b.html");
        QTest::newRow("comment line first")
            << QByteArray("# file:///tmp/x.html\r\nfile:///tmp/a.html")
            << QByteArray("/tmp/a.html");
        QTest::newRow("web address first")
            << QByteArray("https://example.org/a.html\r\nfile:///tmp/a.html")
            << QByteArray("/tmp/a.html");
        QTest::newRow("relative file URL") << QByteArray("file:a.html") << QByteArray();
        QTest::newRow("empty list") << QByteArray() << QByteArray();
    }
    void UriListBytes()
    {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, sPath);
        QMimeData data;
        data.setData("text/uri-list", list);
        QCOMPARE(QByteArray::fromStdString(FirstLocalFile(data)), sPath);
        QCOMPARE(OffersLocalFiles(data), !sPath.isEmpty());
    }

    // The URL the window hands to the opener brings back every byte of the path.
    void FileUrlKeepsEveryByte()
    {
        std::string sPath = "/tmp/";
        for (int c = 1; c < 256; ++c)
            sPath.push_back(static_cast<char>(c));
        const QUrl url = FileUrlOfPath(sPath);
        QVERIFY(url.isValid() && url.isLocalFile());
        QCOMPARE(PathOfFileUrl(url), sPath);
        QCOMPARE(FileUrlOfPath("/tmp/a b.html").toLocalFile(), QString("/tmp/a b.html"));
        QCOMPARE(PathOfFileUrl(QUrl("https://example.org/a")), std::string());
        // A byte a careless source did not encode is taken as it is. (QMimeData::setData reads
        // such a list through QUrl itself, so this is asked of the list reader directly.)
        QCOMPARE(FirstLocalPathInUriList("file:///tmp/\xE4.html\r\n"),
                 std::string("/tmp/\xE4.html"));
    }

    void Offers()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, sText);
        QFETCH(bool, bOffers);
        QFETCH(QString, sFirst);
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!sText.isEmpty())
            data.setText(sText);
        QCOMPARE(OffersLocalFiles(data), bOffers);
        QCOMPARE(QString::fromUtf8(FirstLocalFile(data)), sFirst);
    }
};

QTEST_APPLESS_MAIN(DroppedFiles_test)
#include "DroppedFiles_test.moc"
