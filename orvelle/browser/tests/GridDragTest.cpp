// Drags on the week grid, without a widget: the threshold, the snapping, and the limits a drag keeps.
#include "orvelle/browser/GridDrag.h"
#include "orvelle/browser/WeekDates.h"

#include <gtest/gtest.h>

using namespace orvelle;
using quillet::Secs;

namespace {

Secs At(int d, int h, int mi = 0) { return quillet::FieldsToSeconds({2026, 3, d, h, mi, 0}); }

class GridDragTest : public ::testing::Test {
protected:
    // Monday 2026-03-02 to Sunday 2026-03-08; columns 100 wide from x 50; 64 pixels an hour.
    TCalGridLayout Layout{TViewMode::WeekView, 750, 1536, WeekOf(quillet::FieldsToValue({2026, 3, 4, 0, 0, 0}), false)};
    std::vector<TCalItem> Items;
    TGridDrag Drag;

    void SetUp() override {
        TCalItem item;  // Tuesday 9:00 to 10:00
        item.Day = quillet::FieldsToValue({2026, 3, 3, 0, 0, 0});
        item.Start = At(3, 9);
        item.End = At(3, 10);
        Items.push_back(item);
        Layout.LayoutTimed(Items);
    }
    void PressOnItem(int y) {
        TGridHit hit;
        const int item = Layout.ItemAt(Items, 200, y, -1, hit);
        Drag.Press(Layout, Items, item, hit, 200, y);
    }
};

}  // namespace

TEST_F(GridDragTest, AWobblingClickIsNoDrag) {
    PressOnItem(600);
    EXPECT_FALSE(Drag.MoveTo(Layout, 202, 601));
    EXPECT_FALSE(Drag.Started());
    EXPECT_FALSE(Drag.Changed());
    Drag.Cancel();
    Drag.Press(Layout, Items, -1, TGridHit::None, 400, 300);  // empty grid
    Drag.MoveTo(Layout, 401, 302);
    EXPECT_FALSE(Drag.Started());
}

TEST_F(GridDragTest, MoveShiftsBothEndsBySnappedSteps) {
    PressOnItem(600);
    Drag.MoveTo(Layout, 200, 664);  // one hour down
    EXPECT_EQ(Drag.Kind(), TGridDrag::TKind::Move);
    EXPECT_EQ(Drag.Start(), At(3, 10));
    EXPECT_EQ(Drag.End(), At(3, 11));
    Drag.MoveTo(Layout, 305, 605);  // the next day, 5 pixels (4 minutes) down: snapped away
    EXPECT_EQ(Drag.Start(), At(4, 9));
    Drag.MoveTo(Layout, 200, 1500);  // past the bottom: the box stops at midnight
    EXPECT_EQ(Drag.End(), At(4, 0));
    EXPECT_EQ(Drag.Start(), At(3, 23));
    Drag.MoveTo(Layout, 9000, 600);  // far right: the last column
    EXPECT_EQ(Drag.Start(), At(8, 9));
}

TEST_F(GridDragTest, ResizingNeverCrossesTheOtherEndNorLeavesTheDay) {
    PressOnItem(638);  // the bottom edge
    ASSERT_EQ(Drag.Kind(), TGridDrag::TKind::ResizeEnd);
    Drag.MoveTo(Layout, 200, 700);
    EXPECT_EQ(Drag.End(), At(3, 11));
    Drag.MoveTo(Layout, 200, 100);  // above the start
    EXPECT_EQ(Drag.End(), At(3, 9, 15));
    EXPECT_EQ(Drag.Start(), At(3, 9));
    Drag.MoveTo(Layout, 600, 5000);  // right and down: same column, midnight at most
    EXPECT_EQ(Drag.End(), At(4, 0));
    EXPECT_EQ(Drag.Column(), 1);

    Drag.Cancel();
    PressOnItem(576);  // the top edge
    ASSERT_EQ(Drag.Kind(), TGridDrag::TKind::ResizeStart);
    Drag.MoveTo(Layout, 200, 900);
    EXPECT_EQ(Drag.Start(), At(3, 9, 45));
    Drag.MoveTo(Layout, 200, -40);
    EXPECT_EQ(Drag.Start(), At(3, 0));
}

TEST_F(GridDragTest, DraggingEmptyGridProposesAThirtyMinuteEventThatStretches) {
    Drag.Press(Layout, Items, -1, TGridHit::None, 450, 14 * 64);  // Friday 14:00
    ASSERT_EQ(Drag.Kind(), TGridDrag::TKind::Create);
    Drag.MoveTo(Layout, 450, 14 * 64 + 8);
    EXPECT_TRUE(Drag.Started());
    EXPECT_EQ(Drag.Start(), At(6, 14));
    EXPECT_EQ(Drag.End(), At(6, 14, 30));
    Drag.MoveTo(Layout, 450, 16 * 64);
    EXPECT_EQ(Drag.End(), At(6, 16));
    Drag.MoveTo(Layout, 450, 12 * 64);  // upwards from the press
    EXPECT_EQ(Drag.Start(), At(6, 12));
    EXPECT_EQ(Drag.End(), At(6, 14));
    Drag.Cancel();
    Drag.Press(Layout, Items, -1, TGridHit::None, 450, 1530);  // the last minutes of the day
    Drag.MoveTo(Layout, 450, 1536);
    EXPECT_EQ(Drag.End(), At(7, 0));
    EXPECT_EQ(Drag.Start(), At(6, 23, 30));
}
