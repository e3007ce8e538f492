#pragma once

namespace aurvane {

// Bounds of one control in its parent's client coordinates.
struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Box &) const = default;
};

// The four controls of the writing window that the layout rules move and size.
struct WriterLayout {
    Box content;  // 内容
    Box list;     // 列表框
    Box splitter; // 分隔条1
    Box name;     // 名称
    bool operator==(const WriterLayout &) const = default;
};

// The bounds stored in the window definition.
WriterLayout storedWriterLayout();

// W and H are the window's outer width and height. The resize rule keeps the text box's right edge at
// W - 20 wherever its left edge stands. Results are never clamped: a negative size is
// passed on unchanged, and the widget shows it as zero.
void applyResizeRule(WriterLayout &layout, int outerWidth, int outerHeight);
void applySplitterRule(WriterLayout &layout, int proposedLeft, int outerWidth);
void applyWideListLayout(WriterLayout &layout, int outerWidth);

} // namespace aurvane
