// Between the customise sheet and the bars' customise mouse: the sheet that is open, which the
// image commands of a control's menu go to.
#pragma once

class CXTPCustomizeSheet;

namespace xtp::customize {

CXTPCustomizeSheet* openSheet();
void setOpenSheet(CXTPCustomizeSheet* sheet);

// The ids of the image commands of a control's menu in customise mode.
constexpr unsigned kPasteImage = 9127, kResetImage = 9128, kEditImage = 9129;

} // namespace xtp::customize
