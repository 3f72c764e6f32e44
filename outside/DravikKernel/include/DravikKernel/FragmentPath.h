// The record of a fragment about to be inserted into a drawing: which file, where it was
// dropped, and the values its variables take. One instance serves the whole program.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <string>
#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

// The value one variable of the fragment takes: a number or a text.
class CFragmentVariable {
public:
    explicit CFragmentVariable(std::wstring name) : name_(std::move(name)) {}
    void SetValue(double number) {
        number_ = number;
        text_.clear();
        isNumber_ = true;
    }
    void SetValue(std::wstring text) {
        text_ = std::move(text);
        number_ = 0;
        isNumber_ = false;
    }
    const std::wstring& GetName() const { return name_; }
    bool IsNumber() const { return isNumber_; }
    double GetNumber() const { return number_; }
    const std::wstring& GetText() const { return text_; }

private:
    std::wstring name_;
    std::wstring text_;
    double number_ = 0;
    bool isNumber_ = false;
};

class CFragmentVariables {
public:
    // A variable of a name already held replaces it.
    void AddVariable(CFragmentVariable variable);
    void RemoveAll() { values_.clear(); }
    const std::vector<CFragmentVariable>& GetVariables() const { return values_; }

private:
    std::vector<CFragmentVariable> values_;
};

class CFragmentPath {
public:
    // The single instance.
    static CFragmentPath& InitInstance();

    // Both paths cleared, the held object released, the counter 0 and no variables.
    void Reset();

    std::wstring path;        // the file as given
    std::wstring libraryPath; // the file as the library names it
    POINT dropPoint{};        // screen coordinates
    void* held = nullptr;     // what the caller attached (the PDM nomenclature data)
    int counter = 0;
    CFragmentVariables variables;

private:
    CFragmentPath() = default;
};

DV_EXPORTS_END
