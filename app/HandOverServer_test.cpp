// The running window's end of the hand-over, in the event loop: a path handed over arrives as
// a signal and the sender hears it was taken; a sender that connects and stalls is dropped
// after a second, and the one after it is served; a path the window has no room for is not
// taken, and its sender hears so at once.

#include "app/HandOverServer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

Q_DECLARE_METATYPE(std::string)

class HandOverServer_test : public QObject
{
    Q_OBJECT
private slots:
    void PathArrivesAndTheSenderHearsItWasTaken()
    {
        QTemporaryDir dir;
        HandOverServer server;
        QVERIFY(server.Listen(QFile::encodeName(dir.path()).toStdString()).ok());
        QSignalSpy handed(&server, &HandOverServer::FileHandedOver);
        const std::string sFolder = QFile::encodeName(dir.path()).toStdString();
        for (const std::string& sPath : { std::string("/tmp/a b.html"), std::string("/\xE4") }) {
            auto sent = std::async(std::launch::async,
                                   [&] { return platform::HandOver(sFolder, sPath, 5000); });
            QTRY_COMPARE(handed.count(), 1);
            QCOMPARE(handed.takeFirst().at(0).value<std::string>(), sPath);
            QVERIFY(sent.get().ok());
        }
    }

    void StalledSenderIsDroppedAndTheNextServed()
    {
        QTemporaryDir dir;
        HandOverServer server;
        const std::string sFolder = QFile::encodeName(dir.path()).toStdString();
        QVERIFY(server.Listen(sFolder).ok());
        QSignalSpy handed(&server, &HandOverServer::FileHandedOver);

        const int stalled = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        (sFolder + "/Linzor.socket").copy(address.sun_path, sizeof address.sun_path - 1);
        QCOMPARE(::connect(stalled, reinterpret_cast<const sockaddr*>(&address), sizeof address),
                 0);
        QTest::qWait(50); // the stalled one is taken first

        auto sent = std::async(std::launch::async,
                               [&] { return platform::HandOver(sFolder, "/b.html", 5000); });
        QTRY_COMPARE_WITH_TIMEOUT(handed.count(), 1, 5000);
        QCOMPARE(handed.at(0).at(0).value<std::string>(), std::string("/b.html"));
        QVERIFY(sent.get().ok());
        // The stalled one was closed unanswered.
        char c = 0;
        QCOMPARE(::recv(stalled, &c, 1, 0), ssize_t(0));
        ::close(stalled);
    }

    void PathWithoutRoomIsNotTaken()
    {
        QTemporaryDir dir;
        HandOverServer server;
        const std::string sFolder = QFile::encodeName(dir.path()).toStdString();
        QVERIFY(server.Listen(sFolder).ok());
        bool bRoom = false;
        std::vector<std::string> asked;
        server.SetRoomCheck([&](const std::string& sPath) {
            asked.push_back(sPath);
            return bRoom;
        });
        QSignalSpy handed(&server, &HandOverServer::FileHandedOver);
        for (bool bWithRoom : { false, true }) {
            bRoom = bWithRoom;
            QElapsedTimer timer;
            timer.start();
            auto sent = std::async(std::launch::async,
                                   [&] { return platform::HandOver(sFolder, "/a.html", 5000); });
            while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
                QTest::qWait(5);
            const platform::Status status = sent.get();
            QCOMPARE(status.ok(), bWithRoom);
            // Told at once, not left to wait for its time to run out.
            QVERIFY(timer.elapsed() < 2500);
            QCOMPARE(handed.count(), bWithRoom ? 1 : 0);
        }
        QCOMPARE(asked, (std::vector<std::string> { "/a.html", "/a.html" }));
    }
};

QTEST_GUILESS_MAIN(HandOverServer_test)
#include "HandOverServer_test.moc"
