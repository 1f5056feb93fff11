#pragma once
// The running window's end of the hand-over (see platform::HandOverListener): it listens in the
// folder of the instance lock and tells FileHandedOver for each path a later start of the
// program hands it, after answering that start that the path was taken.
//
// It works in the event loop and never blocks. One connection is served at a time; one that has
// not sent its whole path within a second is dropped, so a sender that stalls holds up the
// next for no longer than that. A path for which the window has no room (SetRoomCheck) is not
// taken: its sender hears nothing and says, as when the window does not answer, that the
// program runs already.

#include "platform/HandOver.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

class HandOverServer : public QObject
{
    Q_OBJECT
public:
    explicit HandOverServer(QObject* parent = nullptr);
    ~HandOverServer() override;

    // Starts listening in sFolder; not ok when no listener can be had there (then later starts
    // say that the program runs already, as without a hand-over).
    platform::Status Listen(const std::string& sFolder);

    // hasRoomFor tells whether a path that has arrived is taken; without one, every path is.
    void SetRoomCheck(std::function<bool(const std::string& sPath)> hasRoomFor);

signals:
    // sPath: the bytes of an absolute path. Sent from the event loop.
    void FileHandedOver(const std::string& sPath);

private:
    void AcceptOne();
    void ReadConnection();
    void DropConnection();

    platform::HandOverListener mListener;
    platform::HandOverConnection mConnection;
    std::unique_ptr<QSocketNotifier> mListenNotifier;
    std::unique_ptr<QSocketNotifier> mReadNotifier;
    QTimer mDeadline;
    std::function<bool(const std::string&)> mHasRoomFor;
};
