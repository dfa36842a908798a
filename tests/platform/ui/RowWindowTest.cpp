// A grid list that shows whole rows only: rows past its box hidden and not hit, scrolling by
// rows with the wheel, a drag and the marks, clamped at the ends and when the list shrinks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollDrag.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiPointer.h"

using namespace vx;
using namespace vx::test;

namespace {

// A list 200 x 180 at (100, 100) of 30-unit cells 5 apart: the header and four rows fit.
constexpr float kPitch = 35;

// Sets up a scrolling list in an offline world and reads back which rows are drawn, so that the
// tests can compare names instead of rectangles. The constructor builds the header with its two
// marks, then the rows, then the window settings, and steps the world once so that positions are
// ready before the first input. Tests then send wheel, tap or drag input, step again where needed,
// and look at firstRow and Shown. The world owns all the objects; the pointers kept here are valid
// only while it lives.
struct RowList {
    explicit RowList(int rows) : world(MakeUiWorld()) {
        GameObject& canvas = MakeCanvas(*world);
        list = &MakeWidget(*world, canvas, "List", 100, 100, 200, 180);
        auto& grid = list->AddComponent<GridLayoutGroup>();
        // With the spacing a row takes 35 units: the header covers 0 to 30 and four rows start at
        // 35, 70, 105 and 140, the last ending at 170. A fifth would end at 205, past the 180 of
        // the box.
        grid.cellSize = {200, 30};
        grid.spacing = {0, 5};
        header = &MakeWidget(*world, *list, "Header", 0, 0, 200, 30);
        header->AddComponent<Image>();
        // The marks are children of the header, not of the list, so the grid does not lay them out
        // as rows.
        above = &MakeWidget(*world, *header, "Above", 150, 0, 20, 20);
        above->AddComponent<Button>();
        below = &MakeWidget(*world, *header, "Below", 175, 0, 20, 20);
        below->AddComponent<Button>();
        for (int i = 0; i < rows; ++i) AddRow(*list);
        window = &list->AddComponent<ScrollRect>();
        window->rowWindow = true;
        // The header is the list's first child, so pinning one row keeps it in place; firstRow
        // counts from the row after it, and 0 means Row0.
        window->pinnedRows = 1;
        window->moreAbove = Ref(above);
        window->moreBelow = Ref(below);
        list->AddComponent<ScrollDrag>();
        Frame();
    }
    GameObject& AddRow(GameObject& to) {
        // The grid decides where the row lands, so the position given here does not matter. The
        // counter keeps names unique, as the tests find rows by name.
        GameObject& row = MakeWidget(*world, to, "Row" + std::to_string(made++), 0, 0, 10, 10);
        row.AddComponent<Image>();
        MakeWidget(*world, row, "Name", 0, 0, 100, 20).AddComponent<Image>();
        row.AddComponent<Button>();
        return row;
    }
    void Frame() { world->Step(0.02f); }
    // The rows drawn now, by name, and every one of them inside the list's box.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (Transform* child : list->transform().children()) {
            GameObject& row = child->gameObject();
            // The header has no "Name" child, so the lookup below must not reach it.
            if (&row == header) continue;
            const bool drawn = row.GetComponent<Image>()->isActiveAndEnabled();
            // Hiding a row must reach its children too: a name left enabled would be drawn without
            // its row.
            EXPECT_EQ(row.transform().Find("Name")->gameObject().GetComponent<Image>()->enabled(),
                      drawn)
                << row.name();
            if (!drawn) continue;
            // The size is that of the screen set by MakeUiWorld. The box spans y 100 to 280 and
            // the first row under the header starts at 135.
            const UiRect r = row.GetComponent<RectTransform>()->ScreenRect({800, 600});
            EXPECT_GE(r.y, 100 + kPitch) << row.name() << " over the header";
            EXPECT_LE(r.yMax(), 280) << row.name() << " past the box";
            out.push_back(row.name());
        }
        return out;
    }

    std::unique_ptr<World> world;
    GameObject* list = nullptr;
    GameObject* header = nullptr;
    GameObject* above = nullptr;
    GameObject* below = nullptr;
    ScrollRect* window = nullptr;
    int made = 0;
};

using Names = std::vector<std::string>;

TEST(RowWindow, ShowsWholeRowsInsideTheBoxAndScrollsByRowsClampedAtTheEnds) {
    struct Case {
        const char* what;
        int rows;
        float wheel;  // steps, up positive
        int first;
        Names shown;
        bool above, below;
    };
    // Four rows fit, so eight rows can start at 4 at the latest: ten steps down stop there, and
    // three rows never scroll. A wheel of -1.5 moves one whole row, not two.
    const Case cases[] = {
        {"fewer rows than the box holds", 3, -2, 0, {"Row0", "Row1", "Row2"}, false, false},
        {"a full list at the top", 8, 0, 0, {"Row0", "Row1", "Row2", "Row3"}, false, true},
        {"one step down", 8, -1, 1, {"Row1", "Row2", "Row3", "Row4"}, true, true},
        {"past the end", 8, -10, 4, {"Row4", "Row5", "Row6", "Row7"}, true, false},
        {"up from the top", 8, 3, 0, {"Row0", "Row1", "Row2", "Row3"}, false, true},
        {"half steps add up", 8, -1.5f, 1, {"Row1", "Row2", "Row3", "Row4"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each case, so no scroll position or part of a step carries over.
        RowList l(c.rows);
        // The point lies on the first row, which covers y 135 to 165, so the wheel has to reach
        // the list through a row's button.
        UiPointer(*l.world).ScrollWheel({150, 150}, {0, c.wheel});
        l.Frame();
        EXPECT_EQ(l.window->firstRow(), c.first);
        EXPECT_EQ(l.Shown(), c.shown);
        EXPECT_TRUE(l.header->GetComponent<Image>()->enabled());
        EXPECT_EQ(l.header->GetComponent<RectTransform>()->anchoredPosition, Vector2(0, 0));
        // A mark is active only while rows are hidden on its side, so both are off when the whole
        // list fits.
        EXPECT_EQ(l.above->activeSelf(), c.above);
        EXPECT_EQ(l.below->activeSelf(), c.below);
    }
}

TEST(RowWindow, AHiddenRowTakesNoPressAndTheMarksAndADragScrollByRows) {
    RowList l(8);
    UiPointer pointer(*l.world);
    GameObject& row0 = l.list->transform().Find("Row0")->gameObject();
    // Reads the rectangle at each call, so after a scroll the same row gives its new place.
    auto middle = [](const GameObject& o) {
        const UiRect r = o.GetComponent<RectTransform>()->ScreenRect({800, 600});
        return Vector2(r.x + r.width / 2, r.y + r.height / 2);
    };
    EXPECT_EQ(pointer.WidgetAt(middle(row0)), row0.GetComponent<Button>());
    pointer.Tap(middle(*l.below));
    l.Frame();
    EXPECT_EQ(l.window->firstRow(), 1);
    // Row0 now lies above the window, under the header: a press there is not its.
    EXPECT_NE(pointer.WidgetAt(middle(row0)), row0.GetComponent<Button>());
    // This mark can be tapped only now: at the top of the list it is inactive.
    pointer.Tap(middle(*l.above));
    l.Frame();
    EXPECT_EQ(l.window->firstRow(), 0);

    // Between the rows' buttons the list itself takes the press and follows the pointer.
    const Vector2 gap{150, 100 + kPitch - 2.5f};
    EXPECT_EQ(pointer.WidgetAt(gap), l.list->GetComponent<ScrollDrag>());
    pointer.PointerDown(gap);
    // The pointer moves 74 units up from the press, which is two rows of 35 and 4 left over that
    // do not count. The new first row is read without a frame, so the move itself must set it.
    pointer.PointerMove(gap - Vector2(0, 2 * kPitch + 4));  // two rows up, a little more
    EXPECT_EQ(l.window->firstRow(), 2);
    // Measured from the press this is three rows down, which would start at -3 and is clamped to
    // 0.
    pointer.PointerMove(gap + Vector2(0, 3 * kPitch));  // back past the start
    pointer.PointerUp(gap + Vector2(0, 3 * kPitch));
    l.Frame();
    EXPECT_EQ(l.window->firstRow(), 0);
}

TEST(RowWindow, AListThatShrinksWhileScrolledKeepsItsWindowFullAndAMovedRowShowsInItsNewList) {
    RowList l(8);
    // Ten rows down is clamped to 4. No frame follows, so the scroll itself must already have
    // disabled Row0 for the check below.
    l.window->ScrollRows(10);
    ASSERT_EQ(l.window->firstRow(), 4);
    ASSERT_FALSE(l.list->transform().Find("Row0")->gameObject().GetComponent<Image>()->enabled());
    // Another list with a window of its own takes Row0 while it is hidden; two rows leave.
    GameObject& canvas = l.list->transform().parent()->gameObject();
    GameObject& other = MakeWidget(*l.world, canvas, "Other", 400, 100, 200, 180);
    other.AddComponent<GridLayoutGroup>().cellSize = {200, 30};
    other.AddComponent<ScrollRect>().rowWindow = true;
    // Taken before the move, as the old list can no longer find Row0 by name afterwards.
    GameObject& row0 = l.list->transform().Find("Row0")->gameObject();
    row0.transform().SetParent(&other.transform(), false);
    l.world->Destroy(l.list->transform().Find("Row7")->gameObject());
    l.world->Destroy(l.list->transform().Find("Row6")->gameObject());
    l.Frame();
    l.Frame();
    // Row1 to Row5 remain. Four of the five fit, so the latest start is 1: staying at 4 would
    // leave a window with one row in it.
    EXPECT_EQ(l.window->firstRow(), 1);
    EXPECT_EQ(l.Shown(), (Names{"Row2", "Row3", "Row4", "Row5"}));
    EXPECT_TRUE(l.above->activeSelf());
    EXPECT_FALSE(l.below->activeSelf());
    // The old list disabled Row0 and its name; both must be drawn again although that list no
    // longer holds them.
    EXPECT_TRUE(row0.GetComponent<Image>()->isActiveAndEnabled());
    EXPECT_TRUE(row0.transform().Find("Name")->gameObject().GetComponent<Image>()->enabled());
}

}  // namespace
