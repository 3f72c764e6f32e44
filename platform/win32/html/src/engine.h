// The part of a page that needs the HTML and CSS engine. The engine and its parser live in a
// module of their own (dvpal_html_engine), opened when the first page is made, so a program that
// shows no page never maps them; pal::html::Page passes each call on to the page made there.
#pragma once

#include "pal/html.h"

namespace pal::html {

class PageEngine {
public:
    virtual ~PageEngine() = default;
    virtual Load navigate(std::wstring_view url) = 0;
    virtual Load loadHtml(std::string_view utf8, std::wstring_view location) = 0;
    virtual const std::wstring& location() const = 0;
    virtual const std::wstring& title() const = 0;
    virtual void layout(int width, int height) = 0;
    virtual SIZE extent() const = 0;
    virtual void draw(HDC dc, const RECT& area, POINT scroll) = 0;
    virtual std::wstring linkAt(int x, int y) const = 0;
    virtual std::wstring linkTargetAt(int x, int y) const = 0;
    virtual LPCWSTR cursorAt(int x, int y) const = 0;
    virtual int anchorTop(std::wstring_view name) const = 0;
    virtual void select(POINT anchor, POINT focus) = 0;
    virtual void selectAll() = 0;
    virtual void clearSelection() = 0;
    virtual std::wstring selectedText() const = 0;
};

// The module's entry point: a new page showing about:blank, owned by the caller.
using MakePageEngine = PageEngine* (*)();
inline constexpr char kMakePageEngine[] = "dvpal_html_make_page_engine";
inline constexpr char kEngineModule[] = "dvpal_html_engine.so";

} // namespace pal::html
