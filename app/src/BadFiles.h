// The rule for the person's own files that fail to load: the file is moved aside ("<name>.bad",
// replacing an older one) so that nothing the session writes lands on it, and the log says so.
#pragma once

#include <string>

namespace dvapp {

// The largest settings file read: the person's own are far smaller, and a larger one would
// be held whole in memory, several times over, while it is read.
constexpr unsigned long long kLargestSettingsFile = 16ull << 20;

bool FileExists(const std::wstring& path);
// A settings file larger than kLargestSettingsFile is kept aside ("<name>.bad") unread, told in
// the log; true when it was. The session goes on with the defaults and saves none over it.
bool SetAsideOversizedFile(const std::wstring& path, const wchar_t* what);
// `what` names the file's content for the log ("application commands", "frame state").
void SetAsideBadFile(const std::wstring& path, const wchar_t* what);

} // namespace dvapp
