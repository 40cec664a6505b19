#pragma once
// Internal to platform/win32 (not installed).
// How a registered message posted to HWND_BROADCAST reaches the other
// programs of this user: each program that registers a window message binds
// a datagram socket "vireo-msg-<pid>.sock" in the runtime folder; a broadcast
// sends the message's name to every such socket, and the receiver posts its
// own number for that name to its top-level windows. Names, not numbers,
// travel, since each program numbers its registered messages itself.

#include <string>
#include <vector>

namespace win32 {

// Binds this program's socket (again after a fork). False when that fails;
// the program then only misses broadcasts.
bool OpenInstanceChannel();
void SendBroadcast(const std::string& name);
// Removes the sockets that programs ended without removing (killed): only
// names of ours, only sockets of this user, only where the process is gone.
// Opening the channel does it first.
void RemoveDeadInstanceSockets();
// The names received since the last call; never blocks.
std::vector<std::string> ReceiveBroadcasts();

}  // namespace win32
