// What the remote check reads from outside: page bodies that servers send (their ids), the
// cache file, and targets as pages write them. No crash, no read past the input; the cache's
// text reads back to the same entries; a URL made of a target is one line of printable ASCII
// after its host.

#include "check/PageIds.h"
#include "cli/RemoteLinks.h"
#include "fuzz/FuzzCheck.h"
#include "remote/RemoteCache.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view sInput(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string> ids = IdsOfPage(sInput);
    FUZZ_CHECK(std::is_sorted(ids.begin(), ids.end()), "ids not sorted");
    for (const std::string& id : ids)
        FUZZ_CHECK(FragmentFound(ids, id), "id %s not found", id.c_str());
    (void)FragmentFound(ids, sInput);

    RemoteCache cache;
    cache.ReadText(sInput, 2000000000, 2000000000);
    const std::string sText = cache.Text();
    RemoteCache again;
    again.ReadText(sText, 2000000000, 2000000000);
    FUZZ_CHECK(again.Text() == sText, "the cache does not read back");

    if (const std::optional<std::string> sUrl = RemoteUrlOf(sInput)) {
        FUZZ_CHECK(sUrl->find_first_of("\t\n\r") == std::string::npos, "a line end in the URL");
        const size_t nHostEnd = std::min(sUrl->find_first_of("/?#", 8), sUrl->size());
        for (size_t i = nHostEnd; i < sUrl->size(); ++i) {
            const auto b = static_cast<unsigned char>((*sUrl)[i]);
            FUZZ_CHECK(b > 0x20 && b < 0x7f, "byte %02x at %zu", b, i);
        }
    }
    return 0;
}
