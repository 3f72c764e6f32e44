// Where the start page puts its parts, in the control's client pixels. The page does not flow:
// the recent list runs down the left column and everything else down the right one, so a part's
// place depends only on how many prototypes stand above it.
#pragma once

#include "win/types.h"

namespace DravikManagedUIProxy::start_page_layout {

// The band across the top, in the accent colour of every look.
constexpr int kHeaderHeight = 64;
constexpr COLORREF kAccent = RGB(0x1F, 0x5C, 0x99);

constexpr int kMargin = 24;
constexpr int kLabelTop = 84;
constexpr int kLabelHeight = 24;
constexpr int kListTop = kLabelTop + kLabelHeight + 4;

// The recent documents.
constexpr int kLeft = kMargin;
constexpr int kLeftWidth = 496;
constexpr int kRowHeight = 28;
constexpr int kBoxSize = 20;

constexpr RECT RecentRow(int index) {
    const int top = kListTop + index * kRowHeight;
    return RECT{kLeft, top, kLeft + kLeftWidth, top + kRowHeight};
}
// The row's two buttons, at its right end: the pin, then the removal.
constexpr RECT PinBox(int index) {
    const RECT row = RecentRow(index);
    const int top = row.top + (kRowHeight - kBoxSize) / 2;
    return RECT{row.right - 2 * kBoxSize - 12, top, row.right - kBoxSize - 12, top + kBoxSize};
}
constexpr RECT RemoveBox(int index) {
    const RECT row = RecentRow(index);
    const int top = row.top + (kRowHeight - kBoxSize) / 2;
    return RECT{row.right - kBoxSize - 4, top, row.right - 4, top + kBoxSize};
}

// The right column: the two commands, the prototypes, the links, the options.
constexpr int kRight = kLeft + kLeftWidth + 40;
constexpr int kRightWidth = 340;
constexpr int kButtonHeight = 32;
constexpr int kButtonWidth = (kRightWidth - 8) / 2;
constexpr int kTileHeight = 28;
constexpr int kTileGap = 4;
constexpr int kLinkCount = 3;
constexpr int kOptionCount = 2;

constexpr RECT OpenButton() {
    return RECT{kRight, kListTop, kRight + kButtonWidth, kListTop + kButtonHeight};
}
constexpr RECT NewFromButton() {
    return RECT{kRight + kButtonWidth + 8, kListTop, kRight + kRightWidth, kListTop + kButtonHeight};
}
constexpr int PrototypesLabelTop() {
    return kListTop + kButtonHeight + 20;
}
constexpr RECT PrototypeTile(int index) {
    const int top = PrototypesLabelTop() + kLabelHeight + 4 + index * (kTileHeight + kTileGap);
    return RECT{kRight, top, kRight + kRightWidth, top + kTileHeight};
}
constexpr int LinksLabelTop(int prototypeCount) {
    return PrototypeTile(prototypeCount).top + 16;
}
constexpr RECT LinkRect(int prototypeCount, int index) {
    const int top = LinksLabelTop(prototypeCount) + kLabelHeight + 4 + index * kRowHeight;
    return RECT{kRight, top, kRight + kRightWidth, top + kRowHeight};
}
// The options' check boxes: 0 closes the page once a document opens, 1 shows the page at
// start-up. The whole line answers a click.
constexpr RECT OptionRect(int prototypeCount, int index) {
    const int top = LinkRect(prototypeCount, kLinkCount).top + 16 + index * kRowHeight;
    return RECT{kRight, top, kRight + kRightWidth, top + kRowHeight};
}

} // namespace DravikManagedUIProxy::start_page_layout
