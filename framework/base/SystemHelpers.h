#pragma once
// Process-wide helpers: the seeding of the framework's MT19937, the
// operating-system family tests and the per-user application-data folder.

#include <string>

namespace Vireo {

// Seeds gMersenneRandom (a seed of 0 becomes 4357).
void SRand(unsigned seed);
// Asked once from the system; an unanswered query is asked again next time.
bool IsWin9x();
bool IsVistaOrLater();

// "" until SetAppDataFolder stores a value; a stored value ends with a
// separator. Set once during start-up, before other threads start.
std::string GetAppDataFolder();
// Does nothing on the Windows 95 family (per-user files then go to the
// current folder).
void SetAppDataFolder(const std::string& path);

}  // namespace Vireo
