// Each page passes its calls on to a page of the engine module. Should the module not load (its
// failure said once), a page stays blank and every load answers Load::NoEngine.
#include "engine.h"

#include "pal/lazy_library.h"

#include <dlfcn.h>

#include <filesystem>

namespace pal::html {

namespace {

// The module lies beside this library, wherever the program that uses it lives.
std::string engineFile() {
    // dladdr on the address of this very function names the shared object that holds it, so the
    // engine module is looked for in that object's folder; when dladdr fails or gives no file
    // name, the bare module name is answered instead.
    Dl_info self{};
    if (::dladdr(reinterpret_cast<void*>(&engineFile), &self) == 0 || self.dli_fname == nullptr)
        return kEngineModule;
    return (std::filesystem::path(self.dli_fname).parent_path() / kEngineModule).string();
}

MakePageEngine engineMaker() {
    // Both statics are set on the first call only, so the library is opened and its maker looked
    // up once per process, and every later page reuses them; make is null when no maker could be
    // found, which the Page constructor checks.
    static LazyLibrary module(engineFile(), "HTML page engine");
    static const auto make = reinterpret_cast<MakePageEngine>(module.symbol(kMakePageEngine));
    return make;
}

// Used when no engine page can be made: it answers as an empty about:blank page would, with no
// extent, links, anchors or selection, the arrow cursor and NoEngine for every load, and its draw
// paints the area white.
class BlankPage final : public PageEngine {
public:
    Load navigate(std::wstring_view) override { return Load::NoEngine; }
    Load loadHtml(std::string_view, std::wstring_view) override { return Load::NoEngine; }
    const std::wstring& location() const override { return location_; }
    const std::wstring& title() const override { return title_; }
    void layout(int, int) override {}
    SIZE extent() const override { return {}; }
    void draw(HDC dc, const RECT& area, POINT) override {
        HBRUSH canvas = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &area, canvas);
        DeleteObject(canvas);
    }
    std::wstring linkAt(int, int) const override { return {}; }
    std::wstring linkTargetAt(int, int) const override { return {}; }
    LPCWSTR cursorAt(int, int) const override { return IDC_ARROW; }
    int anchorTop(std::wstring_view) const override { return -1; }
    void select(POINT, POINT) override {}
    void selectAll() override {}
    void clearSelection() override {}
    std::wstring selectedText() const override { return {}; }

private:
    // Kept as members because location() and title() return references, which must stay valid
    // after the call.
    const std::wstring location_ = L"about:blank";
    const std::wstring title_;
};

} // namespace

struct Page::Impl {
    std::unique_ptr<PageEngine> engine;
};

// The engine falls back to BlankPage both when there is no maker and when make() returns null, so
// impl_->engine is never null afterwards and each forwarding method below dereferences it without
// a check.
Page::Page() : impl_(std::make_unique<Impl>()) {
    if (const MakePageEngine make = engineMaker())
        impl_->engine.reset(make());
    if (!impl_->engine)
        impl_->engine = std::make_unique<BlankPage>();
}

// Defaulted here, where Impl and PageEngine are complete types, since destroying the unique_ptr
// members needs their full definitions.
Page::~Page() = default;

// Each call below is passed on unchanged; any checking of arguments happens in the engine page.
Load Page::navigate(std::wstring_view url) {
    return impl_->engine->navigate(url);
}

Load Page::loadHtml(std::string_view utf8, std::wstring_view location) {
    return impl_->engine->loadHtml(utf8, location);
}

const std::wstring& Page::location() const {
    return impl_->engine->location();
}

const std::wstring& Page::title() const {
    return impl_->engine->title();
}

void Page::layout(int width, int height) {
    impl_->engine->layout(width, height);
}

SIZE Page::extent() const {
    return impl_->engine->extent();
}

void Page::draw(HDC dc, const RECT& area, POINT scroll) {
    impl_->engine->draw(dc, area, scroll);
}

std::wstring Page::linkAt(int x, int y) const {
    return impl_->engine->linkAt(x, y);
}

std::wstring Page::linkTargetAt(int x, int y) const {
    return impl_->engine->linkTargetAt(x, y);
}

LPCWSTR Page::cursorAt(int x, int y) const {
    return impl_->engine->cursorAt(x, y);
}

int Page::anchorTop(std::wstring_view name) const {
    return impl_->engine->anchorTop(name);
}

void Page::select(POINT anchor, POINT focus) {
    impl_->engine->select(anchor, focus);
}

void Page::selectAll() {
    impl_->engine->selectAll();
}

void Page::clearSelection() {
    impl_->engine->clearSelection();
}

std::wstring Page::selectedText() const {
    return impl_->engine->selectedText();
}

} // namespace pal::html
