#pragma once
// The disk operations under the profile saves and loads: a write whose every
// byte is checked, whole-file reads, renames and the moving aside of refused
// files, on Windows-style paths. Internal to game/app.

#include <cstdint>
#include <string>
#include <vector>

class GameAppFace;

namespace Vireo {
class Buffer;
}

namespace ProfileFileStore {

// Writes the buffer as the file at path, creating its folders. It goes
// through the application's file write, which takes part in demos (during
// replay nothing is written and the recorded result comes back) and replaces
// the file only once every byte, the flush and the close succeeded.
bool WriteChecked(GameAppFace& app, const std::string& path, const Vireo::Buffer& buffer);
// The file's bytes from the disk itself (no archive, no demo); false for
// anything but a regular file that could be read whole.
bool ReadDisk(const std::string& path, std::vector<std::uint8_t>* bytes);
bool ExistsOnDisk(const std::string& path);
bool Remove(const std::string& path);
// Renames over an existing target; false when the source stays.
bool Rename(const std::string& from, const std::string& to);
// Renames the file to the next name after the newest copy of
// "<path>.refused", "<path>.refused.1", ..., and keeps only the newest
// kKeptRefused copies, so that old ones can never fill the folder or use up
// the names; false when the file could not be moved.
constexpr int kKeptRefused = 5;
bool MoveAside(const std::string& path);
// Deletes all but the newest kKeptRefused refused copies of path.
void PruneRefused(const std::string& path);
// Deletes the temporary files that writers of path left when they died.
void RemoveDeadWritersFiles(const std::string& path);

}  // namespace ProfileFileStore
