// What a command-bar control's parameter names: a template or library document to open, a
// fragment to insert, or a web address for the desktop. Only web pages and mail go to the
// desktop: any other scheme could name a program to start.
#pragma once

#include <string>

// Whether a URL of this text may go to the desktop's shell: its scheme is http, https or mailto
// (any case). Text that is not a URL is not.
bool IsShellOpenableUrl(const std::wstring& text);

class CMainFrame;
class CXTPControl;

enum class ParameterOutcome {
    NotActed, // the parameter names nothing to act upon: it is the control's value
    Acted,    // a document opened, a fragment went in, or a page or mail went to the desktop
    Refused,  // a URL of another scheme: logged, nothing done
};

// The executed control's parameter acted upon in `frame`. Id 1072 opens a template (a file name
// looked up in the template folder) or a gallery's chosen document; ids 1026 and 1314 insert one
// into the active drawing view as a fragment; any other id hands a URL to the desktop.
ParameterOutcome ActOnControlParameter(CMainFrame& frame, CXTPControl& control,
                                       const std::wstring& parameter);
