/*
 * Each conversion gets a view of bytes owned by a Python object, then copies them while that owner
 * is still alive. Text is encoded into a temporary bytes object, other page data is held through
 * the buffer protocol, and paths go through the interpreter's converter. A failed Python call is
 * passed on as error_already_set.
 */
#include "python/PyInput.h"

#include <cstring>
#include <string_view>

namespace py = pybind11;

namespace linzor_python {

namespace {

std::string TypeName(py::handle o)
{
    return Py_TYPE(o.ptr())->tp_name;
}

// The bytes of a str, as UTF-8 with "surrogateescape".
py::bytes EncodedText(py::handle text)
{
    PyObject* encoded = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
    // A surrogate outside U+DC80 to U+DCFF, such as U+D800, has no byte to return to and fails
    // here.
    if (!encoded)
        throw py::error_already_set();
    return py::reinterpret_steal<py::bytes>(encoded);
}

// The view borrows from b and must not outlive it.
std::string_view BytesView(const py::bytes& b)
{
    return { PyBytes_AS_STRING(b.ptr()), static_cast<size_t>(PyBytes_GET_SIZE(b.ptr())) };
}

// A buffer view, released with its owner.
class BufferView
{
public:
    explicit BufferView(py::handle o)
    {
        // When this throws, the destructor does not run, so a view never acquired is not released.
        if (PyObject_GetBuffer(o.ptr(), &mView, PyBUF_SIMPLE) != 0)
            throw py::error_already_set();
    }
    ~BufferView() { PyBuffer_Release(&mView); }
    BufferView(const BufferView&) = delete;
    BufferView& operator=(const BufferView&) = delete;

    std::string_view Bytes() const
    {
        return { static_cast<const char*>(mView.buf), static_cast<size_t>(mView.len) };
    }

private:
    Py_buffer mView {};
};

void Take(std::string_view sBytes, int64_t nMaxCopied, platform::ContentBlock& content,
          int64_t& nLength)
{
    nLength = static_cast<int64_t>(sBytes.size());
    // With a limit of 10, 10 bytes are copied; 11 leave content cleared and nLength at 11.
    if (nLength > nMaxCopied) {
        content.Clear();
        return;
    }
    content.Resize(sBytes.size());
    // An empty view may have a null pointer, which memcpy must not get even for zero bytes.
    if (!sBytes.empty())
        std::memcpy(content.data(), sBytes.data(), sBytes.size());
}

} // namespace

void PageContent(py::handle data, int64_t nMaxCopied, platform::ContentBlock& content,
                 int64_t& nLength)
{
    if (PyUnicode_Check(data.ptr())) {
        const py::bytes encoded = EncodedText(data);
        Take(BytesView(encoded), nMaxCopied, content, nLength);
        return;
    }
    if (!PyObject_CheckBuffer(data.ptr()))
        throw py::type_error("the page must be bytes, a bytes-like object or str, not "
                             + TypeName(data));
    const BufferView view(data);
    Take(view.Bytes(), nMaxCopied, content, nLength);
}

std::string NameBytes(py::handle name)
{
    // The temporary bytes object lives until the string has copied from it.
    if (PyUnicode_Check(name.ptr()))
        return std::string(BytesView(EncodedText(name)));
    if (PyBytes_Check(name.ptr()))
        return std::string(BytesView(py::reinterpret_borrow<py::bytes>(name)));
    throw py::type_error("the name must be str or bytes, not " + TypeName(name));
}

std::string PathBytes(py::handle path)
{
    // The interpreter's own conversion: str, bytes or os.PathLike, in the file system's
    // encoding; a TypeError for anything else and a ValueError for a NUL byte.
    PyObject* encoded = nullptr;
    if (!PyUnicode_FSConverter(path.ptr(), &encoded))
        throw py::error_already_set();
    return std::string(BytesView(py::reinterpret_steal<py::bytes>(encoded)));
}

} // namespace linzor_python
