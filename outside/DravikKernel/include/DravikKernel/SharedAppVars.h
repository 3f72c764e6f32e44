// The variables every drawing of the person's can refer to: a name and an expression each,
// kept by the kernel under the application's profile section "SharedVariables" (value name
// the variable's name, data its expression), so that they outlive the session.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <string>
#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

class CSharedAppVars {
public:
    using Variable = std::pair<std::wstring, std::wstring>; // name, expression

    // The variables as kept now, ordered by name; none without an application.
    static std::vector<Variable> GetVariables();
    // Replaces every kept variable; false (and nothing changed) without an application or
    // when a name is not acceptable (IsValidName) or given twice.
    static bool SetVariables(const std::vector<Variable>& variables);
    // A name begins with a letter, "_" or "$" and goes on with letters, digits and "_", at most
    // 64 characters.
    static bool IsValidName(const std::wstring& name);

    // The editing dialog's list, name and expression fields, its buttons and its note.
    enum Control { kList = 1001, kName, kExpression, kSet, kRemove, kNote };
    // The editing dialog, modal over the window: a list of the variables, a name and an
    // expression to set or remove one. OK keeps what the list holds then; IDOK or IDCANCEL.
    static int RunEditDlg(HWND owner);
};

DV_EXPORTS_END
