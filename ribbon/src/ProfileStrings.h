// The string resources that the profile page, the profile commands and the profile export show.
#pragma once

#include "win/types.h"

namespace profile_strings {

constexpr UINT kNewProfile = 41005, kCurrentSettings = 41006, kDeleteCategory = 41007, kDeleteProfile = 41008,
               kResetFailed = 41010, kResetQuestion = 41012, kCopyFailed = 41013, kReport = 41014,
               kUnknownCategory = 41015, kVersionNote = 41016, kNameTaken = 41017, kImportFailed = 41023,
               kFilter = 41024, kWriteFailed = 41025, kReplace = 41026, kApplyNow = 41059;

} // namespace profile_strings
