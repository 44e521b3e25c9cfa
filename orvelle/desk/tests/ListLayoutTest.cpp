// The list windows' row placement: bands that follow one another without gaps, wrapped rows that
// take several lines, and hit tests that agree with the bands at their edges.
#include "orvelle/desk/ListLayout.h"

#include <QFont>
#include <gtest/gtest.h>

using namespace orvelle;

namespace {

TDeskListRow Row(TDeskListRowKind kind, const std::string& text) {
    TDeskListRow r;
    r.Kind = kind;
    r.Text = text;
    return r;
}

TEST(ListLayout, RowsFollowOneAnotherAndTheHitTestMatchesTheirBands) {
    auto tool = TGdiTool::CreateCanvas(200, 200);
    QFont small("DejaVu Sans"), large("DejaVu Sans");
    small.setPixelSize(11);
    large.setPixelSize(20);
    std::vector<TDeskListRow> rows = {Row(TDeskListRowKind::DayHeader, "Today"), Row(TDeskListRowKind::Event, "  09:00 am - Standup"),
                                  Row(TDeskListRowKind::Event, "  a summary long enough to wrap onto a second line"),
                                  Row(TDeskListRowKind::Closing, "")};
    std::vector<TDeskListRowStyle> styles = {{large}, {small}, {small}, {small}};
    TListLayout layout;
    layout.Place(rows, styles, *tool, 10, 30, 120);

    ASSERT_EQ(layout.Count(), 4);
    EXPECT_EQ(layout.Top(0), 30);
    EXPECT_GT(layout.Height(0), layout.Height(1));      // the larger face is taller
    EXPECT_GE(layout.Height(2), 2 * layout.Height(1));  // wrapped within 120 pixels
    for (int i = 0; i < layout.Count(); ++i) {
        if (i > 0) {
            EXPECT_EQ(layout.Top(i), layout.Top(i - 1) + layout.Height(i - 1));
        }
        EXPECT_EQ(layout.RowAt(layout.Top(i)), i);
        EXPECT_EQ(layout.RowAt(layout.Top(i) + layout.Height(i) - 1), i);
    }
    EXPECT_EQ(layout.Bottom(), layout.Top(3) + layout.Height(3));
    EXPECT_EQ(layout.TotalHeight(), layout.Bottom() - 30);
    EXPECT_EQ(layout.RowAt(29), -1);
    EXPECT_EQ(layout.RowAt(layout.Bottom()), -1);

    layout.Place({}, {}, *tool, 10, 30, 120);
    EXPECT_EQ(layout.Bottom(), 30);
    EXPECT_EQ(layout.RowAt(30), -1);
}

}  // namespace
