// The queue of waiting paths: first in, first out, and bounded by the bytes its paths count for
// (each its length and a fixed cost); a path past the bound is refused and changes nothing,
// and taking one out makes room again.

#include "app/PathQueue.h"
#include "platform/HandOver.h"

#include <QTest>

#include <string>

class PathQueue_test : public QObject
{
    Q_OBJECT
private slots:
    void FirstInFirstOut()
    {
        PathQueue queue;
        for (const char* s : { "/a", "/b b", "/\xE4" })
            QVERIFY(queue.Push(s));
        QCOMPARE(queue.Size(), size_t(3));
        for (const char* s : { "/a", "/b b", "/\xE4" })
            QCOMPARE(queue.Pop(), std::string(s));
        QVERIFY(queue.Empty());
        QCOMPARE(queue.Bytes(), size_t(0));
    }

    // A bound of three entries of ten bytes: the cases at its edge.
    void Bound_data()
    {
        QTest::addColumn<QList<int>>("lengths"); // of the paths pushed, in order
        QTest::addColumn<QList<bool>>("taken");
        constexpr int kEntry = int(PathQueue::kEntryBytes);
        QTest::newRow("three fit, the fourth is refused")
            << QList<int> { 10, 10, 10, 10 } << QList<bool> { true, true, true, false };
        QTest::newRow("the rest filled to the byte")
            << QList<int> { 10, 10 + kEntry + 10 } << QList<bool> { true, true };
        QTest::newRow("one byte too many")
            << QList<int> { 10, 10 + kEntry + 11 } << QList<bool> { true, false };
        QTest::newRow("a refused long one leaves room for a short one")
            << QList<int> { 10, 10, 200, 10 } << QList<bool> { true, true, false, true };
        QTest::newRow("longer than the whole bound")
            << QList<int> { 3 * (10 + kEntry) } << QList<bool> { false };
    }
    void Bound()
    {
        QFETCH(QList<int>, lengths);
        QFETCH(QList<bool>, taken);
        PathQueue queue(3 * (10 + PathQueue::kEntryBytes));
        size_t nTaken = 0;
        for (qsizetype i = 0; i < lengths.size(); ++i) {
            const std::string sPath = "/" + std::string(size_t(lengths[i]) - 1, 'x');
            QCOMPARE(queue.HasRoomFor(sPath), taken[i]);
            const size_t nBytes = queue.Bytes();
            QCOMPARE(queue.Push(sPath), taken[i]);
            nTaken += taken[i];
            if (!taken[i])
                QCOMPARE(queue.Bytes(), nBytes);
        }
        QCOMPARE(queue.Size(), nTaken);
    }

    void TakingOneOutMakesRoom()
    {
        PathQueue queue(2 * (10 + PathQueue::kEntryBytes));
        const std::string sPath = "/123456789";
        QVERIFY(queue.Push(sPath) && queue.Push(sPath));
        QVERIFY(!queue.Push(sPath));
        QCOMPARE(queue.Pop(), sPath);
        QVERIFY(queue.Push(sPath));
        QCOMPARE(queue.Size(), size_t(2));
    }

    // The default bound, 64 KiB, takes fifteen of the longest paths a later start can hand over.
    void DefaultBoundTakesFifteenOfTheLongest()
    {
        PathQueue queue;
        const std::string sLongest = "/" + std::string(platform::kMaxHandOverPath - 1, 'x');
        for (int i = 0; i < 15; ++i)
            QVERIFY(queue.Push(sLongest));
        QVERIFY(!queue.Push(sLongest));
        QVERIFY(queue.Bytes() <= size_t(64) << 10);
    }
};

QTEST_APPLESS_MAIN(PathQueue_test)
#include "PathQueue_test.moc"
