#pragma once
// The result of an operation that can fail: ok, "not found", "exists" (a name to be created was
// taken), or another error, with the operation, the path and the system's reason. Cheap to copy;
// ok carries no text.

#include <string>
#include <utility>

namespace platform {

class [[nodiscard]] Status
{
public:
    enum class Code { Ok, NotFound, Exists, Error };

    Status() = default;
    static Status Ok() { return {}; }
    static Status NotFound(std::string sOperation, std::string sPath, std::string sReason)
    {
        return { Code::NotFound, std::move(sOperation), std::move(sPath), std::move(sReason) };
    }
    static Status Exists(std::string sOperation, std::string sPath, std::string sReason)
    {
        return { Code::Exists, std::move(sOperation), std::move(sPath), std::move(sReason) };
    }
    static Status Error(std::string sOperation, std::string sPath, std::string sReason)
    {
        return { Code::Error, std::move(sOperation), std::move(sPath), std::move(sReason) };
    }
    // An error from the errno value of a failed system call.
    static Status FromErrno(int nErrno, std::string sOperation, std::string sPath);

    bool ok() const { return mCode == Code::Ok; }
    bool IsNotFound() const { return mCode == Code::NotFound; }
    bool IsExists() const { return mCode == Code::Exists; }
    Code code() const { return mCode; }
    const std::string& Operation() const { return mOperation; }
    const std::string& Path() const { return mPath; }
    const std::string& Reason() const { return mReason; }

    // The same result, naming another path (ok stays ok).
    Status WithPath(std::string sPath) const
    {
        Status st = *this;
        if (!st.ok())
            st.mPath = std::move(sPath);
        return st;
    }

    // "operation 'path': reason", or "OK".
    std::string ToString() const;

private:
    Status(Code code, std::string sOperation, std::string sPath, std::string sReason)
        : mCode(code), mOperation(std::move(sOperation)), mPath(std::move(sPath)),
          mReason(std::move(sReason))
    { }

    Code mCode = Code::Ok;
    std::string mOperation;
    std::string mPath;
    std::string mReason;
};

} // namespace platform
