#pragma once

#include <ctime>
#include <string>

namespace HalvornGame {

/// Replaces every occurrence of from in text, scanning on after each inserted to (so to is never
/// searched again), and returns the number of replacements; an empty from replaces nothing.
int replace_string(std::string& text, const std::string& from, const std::string& to);

/// How long ago time (seconds of the C clock) was, as a short UTF-8 text in the player's language:
/// whole days, else whole hours, else whole minutes (at least 1), each with its unit and the word
/// for "ago" (the "TEXT_Time_*_Ago" texts). A time in the future counts as now.
std::string GetTimeDesc(unsigned int time);
/// GetTimeDesc against the given present instead of the clock.
std::string GetTimeDesc(unsigned int time, std::time_t now);

/// Whether id may stand as it is in a file name: 1 to 63 characters of [A-Za-z0-9_-].
bool IsPlainFileId(const std::string& id);
/// Whether c is one of [A-Za-z0-9_-].
bool IsFileIdChar(char c);
/// The name an id (an open id, a uin) gives its files: the id itself when it is 1 to 63 characters
/// of [A-Za-z0-9_-]; any other id, which could leave its folder or collide, is named by '~' and
/// the hex MD5 of the id.
std::string IdFileStem(const std::string& id);
/// '~' and the hex MD5 of id: the name of an id that IdFileStem does not keep as it is.
std::string IdDigestStem(const std::string& id);

/// The wall clock in seconds with a microsecond fraction; reads the engine's virtual clock
/// (millisecond steps) while one is in use. The argument is not used.
double GetCurTime(void* unused = nullptr);

} // namespace HalvornGame
