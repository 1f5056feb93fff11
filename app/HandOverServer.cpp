#include "app/HandOverServer.h"

#include <QSocketNotifier>

namespace {

constexpr int kConnectionMillis = 1000;
constexpr int kRetryMillis = 100;

} // namespace

HandOverServer::HandOverServer(QObject* parent) : QObject(parent)
{
    mDeadline.setSingleShot(true);
    mDeadline.setInterval(kConnectionMillis);
    connect(&mDeadline, &QTimer::timeout, this, &HandOverServer::DropConnection);
}

HandOverServer::~HandOverServer() = default;

platform::Status HandOverServer::Listen(const std::string& sFolder)
{
    if (platform::Status st = mListener.Listen(sFolder); !st.ok())
        return st;
    mListenNotifier
        = std::make_unique<QSocketNotifier>(mListener.Fd(), QSocketNotifier::Read, this);
    connect(mListenNotifier.get(), &QSocketNotifier::activated, this, &HandOverServer::AcceptOne);
    return platform::Status::Ok();
}

void HandOverServer::SetRoomCheck(std::function<bool(const std::string& sPath)> hasRoomFor)
{
    mHasRoomFor = std::move(hasRoomFor);
}

void HandOverServer::AcceptOne()
{
    // A refused caller (another user's) is gone. A connection that cannot be taken now (no
    // descriptor left, say) stays waiting and would wake us again at once: a pause first.
    if (!mConnection.Accept(mListener).ok()) {
        mListenNotifier->setEnabled(false);
        QTimer::singleShot(kRetryMillis, this, [this] { mListenNotifier->setEnabled(true); });
        return;
    }
    // The others wait in the kernel's queue until this one is done.
    mListenNotifier->setEnabled(false);
    mReadNotifier
        = std::make_unique<QSocketNotifier>(mConnection.Fd(), QSocketNotifier::Read, this);
    connect(mReadNotifier.get(), &QSocketNotifier::activated, this,
            &HandOverServer::ReadConnection);
    mDeadline.start();
}

void HandOverServer::ReadConnection()
{
    switch (mConnection.Read()) {
    case platform::HandOverConnection::State::Reading:
        return;
    case platform::HandOverConnection::State::Broken:
        DropConnection();
        return;
    case platform::HandOverConnection::State::Complete:
        break;
    }
    const std::string sPath = mConnection.Path();
    // No room: closed unanswered.
    if (mHasRoomFor && !mHasRoomFor(sPath)) {
        DropConnection();
        return;
    }
    // Answered first: the later start ends at once, while the window analyses the file. One
    // that gave up waiting has told its user that Linzor runs already; its file is not taken.
    const bool bTaken = mConnection.Confirm();
    DropConnection();
    if (bTaken)
        emit FileHandedOver(sPath);
}

void HandOverServer::DropConnection()
{
    mDeadline.stop();
    // The notifier goes before its descriptor is closed.
    if (mReadNotifier) {
        mReadNotifier->setEnabled(false);
        mReadNotifier.release()->deleteLater();
    }
    mConnection.Close();
    mListenNotifier->setEnabled(true);
}
