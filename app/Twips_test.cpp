/*
 * Pins the arithmetic between twips, 1440 to the inch, and device pixels, and the centring of a
 * window on a screen. Qt Test pairs a slot with the slot of the same name plus _data: the latter
 * fills a table, and the former runs once for a row of it. No state passes between rows, so they
 * can be added or reordered freely.
 */
#include "app/Twips.h"

#include <QTest>

#include <limits>

class Twips_test : public QObject
{
    Q_OBJECT
private slots:
    void CentredStart_data()
    {
        // A streamed value must have exactly its column's C++ type, hence 19200.0 and not 19200;
        // QFETCH repeats the column's name and type.
        QTest::addColumn<double>("nScreen");
        QTest::addColumn<double>("nWindow");
        QTest::addColumn<int>("nExpected");
        QTest::newRow("even difference") << 19200.0 << 3600.0 << 7800;
        QTest::newRow("odd difference drops the half") << 19200.0 << 3599.0 << 7800;
        // By the row names the difference is rounded first, half to even, and then halved toward
        // zero: 2.5 becomes 2 and gives 1, while 3.5 below becomes 4 and gives 2.
        QTest::newRow("half goes down to even 2") << 10.0 << 7.5 << 1;
        QTest::newRow("half goes up to even 4") << 10.0 << 6.5 << 2;
        QTest::newRow("above a half goes up") << 10.0 << 7.4 << 1;
        QTest::newRow("window wider than screen, toward zero") << 1000.0 << 1005.0 << -2;
        QTest::newRow("negative half to even -2") << 1000.0 << 1002.5 << -1;
        QTest::newRow("same size") << 4500.0 << 4500.0 << 0;
    }
    void CentredStart()
    {
        QFETCH(double, nScreen);
        QFETCH(double, nWindow);
        QFETCH(int, nExpected);
        QCOMPARE(twips::CentredStart(nScreen, nWindow), nExpected);
    }

    void ToPixels_data()
    {
        QTest::addColumn<double>("nTwips");
        QTest::addColumn<double>("nDpi");
        QTest::addColumn<int>("nExpected");
        QTest::newRow("one inch at 96") << 1440.0 << 96.0 << 96;
        QTest::newRow("client width at 96") << 3330.0 << 96.0 << 222;
        QTest::newRow("client height at 96") << 840.0 << 96.0 << 56;
        QTest::newRow("negative at 96") << -45.0 << 96.0 << -3;
        QTest::newRow("rounds to nearest") << 22.0 << 96.0 << 1;
        QTest::newRow("one inch at 120") << 1440.0 << 120.0 << 120;
        // Out-of-range doubles and NaN have no defined conversion to int, so these rows fix the
        // results.
        QTest::newRow("huge is clamped") << 1e30 << 96.0 << 16777215;
        QTest::newRow("huge negative is clamped") << -1e30 << 96.0 << -16777215;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 96.0 << 0;
    }
    void ToPixels()
    {
        QFETCH(double, nTwips);
        QFETCH(double, nDpi);
        QFETCH(int, nExpected);
        QCOMPARE(twips::ToPixels(nTwips, nDpi), nExpected);
    }

    void FromPixels_data()
    {
        QTest::addColumn<int>("nPixels");
        QTest::addColumn<double>("nDpi");
        QTest::addColumn<double>("nExpected");
        QTest::newRow("one inch at 96") << 96 << 96.0 << 1440.0;
        QTest::newRow("one pixel at 96") << 1 << 96.0 << 15.0;
        QTest::newRow("negative at 96") << -3 << 96.0 << -45.0;
        // The result is a double holding whole twips: 1440 / 93 = 15.48 must come back as 15.
        QTest::newRow("rounded down at 93 (15.48)") << 1 << 93.0 << 15.0;
        QTest::newRow("rounded up at 93 (46.45)") << 3 << 93.0 << 46.0;
        QTest::newRow("negative rounded at 93 (-46.45)") << -3 << 93.0 << -46.0;
        QTest::newRow("one pixel at 192") << 1 << 192.0 << 8.0; // 7.5 away from zero
    }
    void FromPixels()
    {
        QFETCH(int, nPixels);
        QFETCH(double, nDpi);
        QFETCH(double, nExpected);
        QCOMPARE(twips::FromPixels(nPixels, nDpi), nExpected);
    }

    // A position stored in twips must bring the window back to the same pixel, whatever the
    // screen's resolution; at resolutions that do not divide 1440 the twips are rounded.
    void PixelsRoundTrip_data()
    {
        QTest::addColumn<double>("nDpi");
        QTest::newRow("96") << 96.0;
        QTest::newRow("120") << 120.0;
        QTest::newRow("144") << 144.0;
        QTest::newRow("93 (does not divide 1440)") << 93.0;
        QTest::newRow("192") << 192.0;
    }
    void PixelsRoundTrip()
    {
        QFETCH(double, nDpi);
        // Rounding to whole twips shifts a position by at most half a twip, under 0.07 pixel at
        // 192 dpi, so rounding back restores the pixel: 1 becomes 8 twips, then 1.07, then 1.
        for (int nPixels : { -3000, -1, 0, 1, 7, 80, 1919, 5000 }) {
            QCOMPARE(twips::ToPixels(twips::FromPixels(nPixels, nDpi), nDpi), nPixels);
        }
    }
};

// No application object is created; the conversions get their resolution as an argument and need
// no screen.
QTEST_APPLESS_MAIN(Twips_test)
#include "Twips_test.moc"
