#pragma once
// The arithmetic of the replay controls: points of a replay are counted back
// from the end of the recording (a crash report's demo ends at the crash).

#include <string>

namespace Vireo {

// A typed time: pieces split at ":", s = s x 60 + each piece's decimal value
// (conversion stops at the first non-digit), so "1:30" and "90" are both 90.
int ParseJumpTime(const std::string& text);
// The update to fast-forward to for a typed time: one second more than typed
// before the end.
int JumpToTimeTarget(const std::string& text, int totalUpdates, int frameTime);
// The target of the replay key ch (0 and 4 to 9) when it is one of them.
bool ReplayKeyTarget(int ch, int totalUpdates, int frameTime, int* target);
// A marker list entry: the name and the time left from it to the end as
// hours, minutes and seconds of two digits each.
std::wstring MarkerEntryText(const std::string& name, int markerUpdate, int totalUpdates, int frameTime);

// The number of a numbered demo file "<base><number>.dmo"; false for any
// other name, and for a number whose successor would not fit an int (the
// next recording takes the highest number plus one).
bool ParseDemoFileNumber(const std::string& fileName, const std::string& baseName, int* number);

}  // namespace Vireo
