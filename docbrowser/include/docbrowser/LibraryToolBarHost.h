// What the browser asks of the main window when a person turns a library into a tool bar. The
// window that builds tool bars answers to this; the browser knows no more of it, so the bars'
// library depends on the browser and not the other way round.
#pragma once

namespace DocumentsMenu {

class ILibrary;

class LibraryToolBarHost {
public:
    // A dockable tool bar of the library's drawings; false without a library or when no bar is made.
    virtual bool CreateLibraryToolBar(const ILibrary* library) = 0;

protected:
    ~LibraryToolBarHost() = default;
};

} // namespace DocumentsMenu
