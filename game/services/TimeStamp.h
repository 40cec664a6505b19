#pragma once
// The game's wall-clock helpers: the local time as a 64-bit count of
// 100-nanosecond units, the seconds since such a stamp, and the date stamp
// written into the statistics log (day before month). Local time jumps when
// the clock or the time zone changes, so durations that must not go
// backwards are measured elsewhere on a monotonic clock.

#include <cstdint>
#include <string>

// The current local time (GetLocalTime converted to a file time).
std::uint64_t GetLocalFileTime();
// Seconds from the stamp to now; negative when the clock was set back.
float GetSecondsSince(const std::uint64_t* stamp);
// "%04d.%02d.%02d at %02d:%02d:%02d." with the local year, day, month, hour,
// minute and second, in that order.
std::wstring GetTimeStampString();
