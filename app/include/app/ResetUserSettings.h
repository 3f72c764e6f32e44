// Throwing away what the program stored for the current user: the application's registry key,
// the per-user file associations of the product family's programs and the generated files of
// the user's local application-data folder.
#pragma once

#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

// `subKey` is the application key under HKEY_CURRENT_USER, "SOFTWARE\<company>\<registry
// name>". 1 exactly when the key is gone and every generated file found was removed, else 0.
// Unless company and registry name are both plain names (not empty, ".", "..", nor holding a
// path separator) nothing is deleted and the answer is 0: they come from a configuration
// file, and anything else would aim the deletion at other products' keys and folders.
int ResetUserSettings(const std::wstring& subKey);

DV_EXPORTS_END
