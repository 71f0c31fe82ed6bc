// The per-user folder on a small file system of its own, for the cases of a
// full disk: a tmpfs mounted over the folder (the tests run as root; a case
// skips when no mount can be made), filled to its last block.
#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mount.h>

namespace e2e {

// A tmpfs of 1 MiB over the folder; false, with the reason, when none can
// be mounted.
inline bool MountSmallDisk(const std::filesystem::path &folder, std::string *error)
{
    std::filesystem::create_directories(folder);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") == 0)
        return true;
    *error = std::strerror(errno);
    return false;
}

inline void UnmountSmallDisk(const std::filesystem::path &folder)
{
    umount2(folder.c_str(), MNT_DETACH);
}

// Until the file system holds no more: the rest of the folder's files can
// no longer be written. Removing the folder's "filler" makes room again.
inline void FillDisk(const std::filesystem::path &folder)
{
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size()))
        filler.flush();
}

} // namespace e2e
