#include "writer/model/writer_layout.h"

namespace aurvane {

WriterLayout storedWriterLayout()
{
    WriterLayout layout;
    layout.content = {99, 38, 689, 350};
    layout.list = {0, 88, 88, 300};
    layout.splitter = {90, 32, 8, 360};
    layout.name = {3, 33, 81, 24};
    return layout;
}

void applyResizeRule(WriterLayout &layout, int outerWidth, int outerHeight)
{
    layout.content.height = outerHeight - 65;
    // W - 119 at the stored left edge 99: the right edge at W - 20. The text box may have moved since
    // (F11, a drag), so the width follows its left edge and the box never runs past the window.
    layout.content.width = outerWidth - 20 - layout.content.left;
    layout.list.height = outerHeight - 112;
    layout.splitter.height = outerHeight - 55;
}

void applySplitterRule(WriterLayout &layout, int proposedLeft, int outerWidth)
{
    int p = proposedLeft;
    if (p < 8)
        p = 8;
    if (p > outerWidth - 20) // tested second, so a window narrower than 28 leaves the bar at W - 20
        p = outerWidth - 20;
    layout.splitter.left = p;
    layout.list.width = layout.splitter.left - layout.list.left - 2;
    layout.name.width = layout.splitter.left - layout.name.left - 2;
    const int x = layout.splitter.left + layout.splitter.width + 1;
    layout.content.left = x;
    layout.content.width = outerWidth - 18 - x;
}

void applyWideListLayout(WriterLayout &layout, int outerWidth)
{
    layout.list.width = 170;
    layout.content.width = outerWidth - 200;
    layout.content.left = layout.list.left + 171;
    layout.splitter.left = layout.list.left + 171;
    layout.name.width = 170;
}

} // namespace aurvane
