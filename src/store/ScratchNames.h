// Scratch files and folders that a process makes in a folder other workstations share (a
// download, a restore being unpacked, a backup being written) carry their owner in their name:
// "<host>-<pid>-<n>". A process killed half-way leaves them behind; the next process that works
// in that folder removes what belongs to no running process, and never what a live one is
// still writing.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orv::store {

// "<host>-<pid>-<n>", a new n on every call.
std::string ownerTag();

// Whether the owner a tag names is known to be gone: a process of this host that no longer
// runs. libzip's temporary suffix (".XXXXXX") after the tag is allowed; a tag without a host
// (older names: "<pid>-<n>") counts as this host's. A process of another host is never taken
// for gone: we cannot see it.
bool ownerGone(std::string_view tag);

// Removes (with everything in them) the entries of dir whose name holds one of the markers
// and whose owner tag follows the marker and is gone. An empty marker takes the whole name as
// the tag. Returns the names removed; what cannot be removed is left quietly.
std::vector<std::string> removeAbandoned(const std::filesystem::path& dir, const std::vector<std::string>& markers);

}  // namespace orv::store
