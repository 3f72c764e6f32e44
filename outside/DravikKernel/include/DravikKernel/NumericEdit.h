// What the kernel offers the shell's numeric edit boxes: how a typed text is told to be a
// number, how values and defaults are written out, font sizes, predefined value lists and the
// angle reading of an edit's text.
#pragma once

#include "pal/visibility.h"

#include <optional>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CDvw32Doc;

namespace Dravik {
struct PageStatus;
struct Variable;
} // namespace Dravik

// The value whose edit string is the plain default text, without a number of its own.
extern const double g_fDefaultCtrlValue;
// The text an edit shows in place of a value when the element takes the default; a value other
// than g_fDefaultCtrlValue is shown inside it.
std::wstring GetDefaultEditString(double value);
// The same for a text default (a font's name): the text inside the default mark.
std::wstring GetDefaultEditString(const std::wstring& text);

// Whether the text is one plain number: white space around it, an optional sign, digits with
// at most one decimal point or comma, and an optional exponent. Names and expressions are not.
bool IsNumericEx(const wchar_t* text);

struct FONT_STYLE {
    // The default font size of text on the page the status describes, for the target kind of
    // text (8: the texts of the system panel).
    static double GetSizeFromPage(const Dravik::PageStatus& status, int target);
};

// The standard font sizes: a size steps to the next larger or smaller standard one.
class FontSizeManager {
public:
    static const std::vector<double>& GetStandardSizes();
    // The standard size `steps` places above the size (the largest when it runs out); the size
    // itself when none is larger.
    static double GetIncreasedSize(double size, int steps);
    static double GetReducedSize(double size, int steps);
};

class CDockFormEdit {
public:
    // The value written for an edit box: rounded to the precision when it is above 0 (without
    // trailing zeros), else with up to ten significant digits.
    static std::wstring FloatFormat(double value, double precision, const CDvw32Doc* document);
};

class CDVBasicEdit {
public:
    // An angle typed as degrees, minutes and seconds ("30 15 36", "30°15'36\"") as decimal
    // degrees; nothing when the text is not such an angle.
    static std::optional<std::wstring> GetAngleInfo(const std::wstring& text);
};

struct FORMULA {
    // What an edit bound to the variable shows: its name, or its expression when it has none.
    static std::wstring GetNameOrExpression(const Dravik::Variable& variable);
};

namespace Dravik::ControlSettings {

// A predefined list of values an edit offers.
class EditSettings {
public:
    explicit EditSettings(std::vector<std::wstring> items) : items_(std::move(items)) {}
    const std::vector<std::wstring>& GetMenuItems() const { return items_; }

private:
    std::vector<std::wstring> items_;
};

class EditSettingsManager {
public:
    static EditSettingsManager& Settings();
    // The list kept under the pair of ids; null when there is none. The last two arguments
    // choose among variants of a list the stand-in does not have.
    const EditSettings* GetEditSettigns(int first, int second, int variant, bool extended) const;
    // Replaces the list under the pair of ids; an empty list removes it.
    void SetEditSettings(int first, int second, std::vector<std::wstring> items);

private:
    EditSettingsManager();
    struct Entry {
        int first;
        int second;
        EditSettings settings;
    };
    std::vector<Entry> entries_;
};

} // namespace Dravik::ControlSettings

DV_EXPORTS_END
