#pragma once
// The removal of the temporaries that writers of the real disk left behind when they died, in a
// folder held open (see FileWrites::RemoveDeadTemporaries for the rules).

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// As FileWrites::RemoveDeadTemporaries, in the folder nFolder (any descriptor of it, O_PATH
// too): the folder is opened from it, never by a path.
void RemoveDeadTemporariesIn(int nFolder, const std::string& sPrefix, size_t nSuffix,
                             int64_t nMinAgeSeconds);

} // namespace platform
