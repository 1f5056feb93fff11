/*
 * Builds the Python dict of one page's findings, mostly with the raw C API and pybind11 objects
 * that own the references. FindingsDict fills the outer dict, and CountedList and ScriptList make
 * its lists with one small dict per entry. Byte texts go through DecodedText. Objects that the C
 * API makes for a record pass through Steal, so a failed call becomes a thrown Python error and
 * what was built so far is released.
 */
#include "python/FindingsDict.h"

#include "analysis/Findings.h"

#include <vector>

namespace py = pybind11;

namespace linzor_python {

namespace {

// The keys and outcome names, made once and kept for the life of the process: every record
// uses the same str objects, and dict lookups on them compare by identity.
struct Names
{
    PyObject* file = PyUnicode_InternFromString("file");
    PyObject* outcome = PyUnicode_InternFromString("outcome");
    PyObject* length = PyUnicode_InternFromString("length");
    PyObject* links = PyUnicode_InternFromString("links");
    PyObject* images = PyUnicode_InternFromString("images");
    PyObject* css = PyUnicode_InternFromString("css");
    PyObject* scriptTags = PyUnicode_InternFromString("script_tags");
    PyObject* scripts = PyUnicode_InternFromString("scripts");
    PyObject* target = PyUnicode_InternFromString("target");
    PyObject* count = PyUnicode_InternFromString("count");
    PyObject* source = PyUnicode_InternFromString("source");
    PyObject* function = PyUnicode_InternFromString("function");
    PyObject* parameters = PyUnicode_InternFromString("parameters");
    PyObject* scanned = PyUnicode_InternFromString("scanned");
    PyObject* notFound = PyUnicode_InternFromString("not_found");
    PyObject* empty = PyUnicode_InternFromString("empty");
    PyObject* tooLarge = PyUnicode_InternFromString("too_large");
};

// The table is made on the first call, not at load time, because interning strings needs a running
// interpreter.
const Names& N()
{
    // Never freed: the interpreter may outlive static destructors' order otherwise.
    static const Names* names = new Names;
    return *names;
}

// Takes over a new reference, so o must not be a borrowed one: it would be released once too
// often. Null means that the call which made o failed and left a Python error set, which the
// exception picks up.
py::object Steal(PyObject* o)
{
    if (!o)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(o);
}

// The dict takes its own references to key and value, so a borrowed key from N() can be passed as
// it is. Keys keep the order of these calls.
void Set(PyObject* dict, PyObject* key, const py::object& value)
{
    if (PyDict_SetItem(dict, key, value.ptr()) != 0)
        throw py::error_already_set();
}

// The result is a borrowed reference that the table owns; a caller that keeps it must take its
// own, as FindingsDict does.
PyObject* OutcomeName(PageOutcome outcome)
{
    switch (outcome) {
    case PageOutcome::NotFound:
        return N().notFound;
    case PageOutcome::Empty:
        return N().empty;
    case PageOutcome::TooLarge:
        return N().tooLarge;
    case PageOutcome::Scanned:
        break;
    }
    return N().scanned;
}

py::object CountedList(const TargetList& list)
{
    // The list starts at full length with null slots, each filled once below. If an entry throws,
    // the list can still be released with slots left null.
    py::object result = Steal(PyList_New(static_cast<Py_ssize_t>(list.size())));
    for (size_t i = 0; i < list.size(); ++i) {
        py::object entry = Steal(PyDict_New());
        Set(entry.ptr(), N().target, DecodedText(list[i].sTarget));
        Set(entry.ptr(), N().count, Steal(PyLong_FromLongLong(list[i].nCount)));
        // The macro takes over the reference, so release() must give it up; otherwise the entry
        // would be freed while the list still points to it.
        PyList_SET_ITEM(result.ptr(), static_cast<Py_ssize_t>(i), entry.release().ptr());
    }
    return result;
}

// A Source entry gets the one key "source", the other kind "function" and "parameters", so a
// reader tells them apart by the keys present.
py::object ScriptList(const ScriptEntryList& list)
{
    py::object result = Steal(PyList_New(static_cast<Py_ssize_t>(list.size())));
    for (size_t i = 0; i < list.size(); ++i) {
        const ScriptEntry e = list[i];
        py::object entry = Steal(PyDict_New());
        if (e.kind == ScriptEntry::Kind::Source) {
            Set(entry.ptr(), N().source, DecodedText(e.sText));
        } else {
            Set(entry.ptr(), N().function, DecodedText(e.sText));
            Set(entry.ptr(), N().parameters, DecodedText(e.sParameters));
        }
        PyList_SET_ITEM(result.ptr(), static_cast<Py_ssize_t>(i), entry.release().ptr());
    }
    return result;
}

} // namespace

py::str DecodedText(std::string_view sBytes)
{
    // Bytes that are not UTF-8 do not fail here: a lone 0xFF becomes U+DCFF. The reference moves
    // from the object to the str without a change of its count.
    return py::reinterpret_steal<py::str>(
        Steal(PyUnicode_DecodeUTF8(sBytes.data(), static_cast<Py_ssize_t>(sBytes.size()),
                                   "surrogateescape"))
            .release());
}

py::dict FindingsDict(const Findings& findings)
{
    py::dict page;
    PyObject* d = page.ptr();
    Set(d, N().file, DecodedText(findings.sFile));
    Set(d, N().outcome, py::reinterpret_borrow<py::object>(OutcomeName(findings.outcome)));
    // A page that was not found has no "length" key at all, so readers must not count on it.
    if (findings.outcome != PageOutcome::NotFound)
        Set(d, N().length, Steal(PyLong_FromLongLong(findings.nLength)));
    Set(d, N().links, CountedList(findings.links));
    Set(d, N().images, CountedList(findings.images));
    Set(d, N().css, CountedList(findings.css));
    Set(d, N().scriptTags, py::bool_(findings.bScriptTags));
    Set(d, N().scripts, ScriptList(findings.scripts));
    // A negative offset marks a page without a record; 0 is a valid place, the start of the
    // archive.
    if (findings.record.nOffset >= 0) {
        // A page read from a WARC archive: where its record is.
        py::dict record;
        record["uri"] = DecodedText(findings.sFile);
        record["date"] = DecodedText(findings.record.sDate);
        record["offset"] = findings.record.nOffset;
        record["length"] = findings.record.nLength;
        page["record"] = record;
    }
    return page;
}

} // namespace linzor_python
