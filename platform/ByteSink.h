#pragma once
// Where a command's output goes: bytes, in the order written, and nothing else (no formatting,
// no locale). FdSink writes to an open file descriptor with write(2); StringSink keeps the bytes
// in a text, for tests.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class ByteSink
{
public:
    virtual ~ByteSink() = default;
    // Appends the bytes; false when they, or bytes written before, could not be handed on.
    virtual bool Write(std::string_view sBytes) = 0;
    // Hands on what the sink still holds; false when that or an earlier write failed.
    virtual bool Flush() = 0;
    // True when the bytes go to a terminal, which takes control bytes as commands.
    virtual bool IsTerminal() const { return false; }
    // A terminal's width in characters; 0 when it is none, or its width is not known.
    virtual unsigned Columns() const { return 0; }
};

class StringSink final : public ByteSink
{
public:
    bool Write(std::string_view sBytes) override
    {
        mText += sBytes;
        return true;
    }
    bool Flush() override { return true; }
    const std::string& Text() const { return mText; }

private:
    std::string mText;
};

// Hands every line written to another sink with its control bytes escaped, as
// text::EscapeControls shows them ("\033" for ESC); the line ends ("\n") stay. For messages to a
// terminal: a name with escape sequences can then neither set the title nor move the cursor.
class ControlEscapingSink final : public ByteSink
{
public:
    explicit ControlEscapingSink(ByteSink& to) : mTo(to) { }
    bool Write(std::string_view sBytes) override;
    bool Flush() override { return mTo.Flush(); }
    bool IsTerminal() const override { return mTo.IsTerminal(); }
    unsigned Columns() const override { return mTo.Columns(); }

private:
    ByteSink& mTo;
};

// An open file descriptor (standard output or error), which the sink does not close. Buffered,
// small pieces are gathered up to 4 KiB and larger ones go out at once without a copy;
// unbuffered, every Write goes out before it returns (a message shows at once). A write
// interrupted by a signal is repeated; once one fails, every later call gives false.
class FdSink final : public ByteSink
{
public:
    FdSink(int fd, bool bBuffered) : mFd(fd), mBuffered(bBuffered) { }
    ~FdSink() override { Flush(); }
    FdSink(const FdSink&) = delete;
    FdSink& operator=(const FdSink&) = delete;

    bool Write(std::string_view sBytes) override;
    bool Flush() override;
    bool IsTerminal() const override;
    unsigned Columns() const override;

private:
    bool WriteAll(const char* p, size_t n);

    int mFd;
    bool mBuffered;
    bool mFailed = false;
    size_t mHeld = 0;
    char mBuffer[4096];
};

} // namespace platform
