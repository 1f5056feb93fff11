#include "app/DroppedFiles.h"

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
