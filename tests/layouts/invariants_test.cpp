// Rules that hold across the members of the layout families: keypad order and grid, shared
// rectangles, parking places, and which members hold which controls.
#include "catalogue_expected.h"
#include "layout_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace layout_model;

namespace {

// Position in this array is what the tests rely on: index k stands for row k / 3 and column k % 3.
// The last row is stored as 23051, 23050, 23052, so sorting the ids would break both the run check
// and the grid check.
constexpr WORD kKeypad[] = {23041, 23042, 23043, 23044, 23045, 23046,
                            23047, 23048, 23049, 23051, 23050, 23052};

struct Loaded {
    // Points at an element of kCatalogue and owns nothing.
    const Expected* e;
    Layout t;
    // Compares the text and not the pointers, so a name must match the catalogue's spelling
    // exactly.
    bool in(std::initializer_list<const wchar_t*> names) const {
        for (const wchar_t* n : names) {
            if (wcscmp(n, e->name) == 0)
                return true;
        }
        return false;
    }
};

// Every template of the catalogue that `pick` selects, loaded.
std::vector<Loaded> Members(const std::function<bool(const Expected&)>& pick) {
    std::vector<Loaded> out;
    for (const Expected& e : kCatalogue) {
        if (!pick(e))
            continue;
        Loaded l{&e, Layout()};
        // ASSERT_ macros need a function returning void, so these two only record a failure. A
        // template that did not load is still handed out, with an empty control list, and the
        // calling test goes on with it.
        EXPECT_TRUE(Load(ResourceName(e.name), l.t)) << e.name;
        EXPECT_TRUE(l.t.complete) << e.name;
        out.push_back(std::move(l));
    }
    return out;
}

bool Any(const Expected&) {
    return true;
}
bool Dialer(const Expected& e) {
    return e.isDialer();
}
bool InCall(const Expected& e) {
    return e.is(L"in-call layout");
}

} // namespace

TEST(KeypadDialers, KeypadIsStoredInOneRunInItsOrder) {
    for (const Loaded& l : Members(Dialer)) {
        SCOPED_TRACE(l.e->name);
        const int first = l.t.indexOf(kKeypad[0]);
        // An absent first key gives -1, and the loop below would then index from before the start
        // of the vector. Stopping here also leaves the remaining dialers unchecked.
        ASSERT_GE(first, 0);
        // The twelve ids must follow each other with nothing in between: at first + 9 stands
        // 23051, at first + 10 stands 23050.
        for (size_t k = 0; k < 12; ++k)
            EXPECT_EQ(l.t.controls[first + k].id, kKeypad[k]) << k;
    }
}

TEST(KeypadDialers, CellsShareOneSizeAndFormTheGrid) {
    for (const Loaded& l : Members(Dialer)) {
        SCOPED_TRACE(l.e->name);
        std::vector<const Control*> cell;
        // cell[k] belongs to kKeypad[k], and the row and column arrays below use the same index.
        for (WORD id : kKeypad)
            cell.push_back(l.t.find(id));
        for (const Control* c : cell) {
            EXPECT_EQ(c->cx, cell[0]->cx);
            EXPECT_EQ(c->cy, cell[0]->cy);
        }
        // The size check above still covers these members. The grid check cannot: collapsed keys
        // all have x 0 and y 0, so no column would lie left of another.
        if (l.e->is(L"smart-dial dialer") || wcscmp(l.e->name, L"8121") == 0)
            continue; // collapsed or parked, not shown
        // Stored order -> (column, row): rows 23041..23043, ..., then 23051 23050 23052.
        int column[12], row[12];
        for (int k = 0; k < 12; ++k) {
            // For example 23050, stored at k = 10, gets column 1 and row 3, the middle of the
            // bottom row.
            column[k] = k % 3;
            row[k] = k / 3;
        }
        if (l.in({L"8108", L"8109"})) {
            // The fourth row stands as a fourth column beside the first three rows.
            for (int k = 9; k < 12; ++k) {
                // So 23051, 23050 and 23052 land in column 3 on rows 0, 1 and 2, and 23051 must
                // share its y with 23041 to 23043.
                column[k] = 3;
                row[k] = k - 9;
            }
        }
        // Both orders of each pair are visited, so testing "less than" is enough: the opposite
        // case comes up when a and b are swapped. A key paired with itself only meets the
        // equalities and passes.
        for (int a = 0; a < 12; ++a) {
            for (int b = 0; b < 12; ++b) {
                SCOPED_TRACE(testing::Message() << cell[a]->id << " and " << cell[b]->id);
                if (row[a] == row[b]) {
                    EXPECT_EQ(cell[a]->y, cell[b]->y);
                }
                if (row[a] < row[b]) {
                    EXPECT_LT(cell[a]->y, cell[b]->y);
                }
                if (column[a] == column[b]) {
                    EXPECT_EQ(cell[a]->x, cell[b]->x);
                }
                if (column[a] < column[b]) {
                    EXPECT_LT(cell[a]->x, cell[b]->x);
                }
            }
        }
    }
}

TEST(KeypadDialers, SmartDialCollapsesTheKeypadAnd23027) {
    for (const Loaded& l : Members([](const Expected& e) { return e.is(L"smart-dial dialer"); })) {
        SCOPED_TRACE(l.e->name);
        std::vector<WORD> ids(std::begin(kKeypad), std::end(kKeypad));
        ids.push_back(23027);
        // Collapsed does not mean absent: the controls must still be found by id, but with an
        // all-zero rectangle. The null check is an ASSERT because the next line dereferences the
        // result.
        for (WORD id : ids) {
            const Control* c = l.t.find(id);
            ASSERT_NE(c, nullptr) << id;
            EXPECT_TRUE(c->x == 0 && c->y == 0 && c->cx == 0 && c->cy == 0) << id;
        }
        const Control* area = l.t.find(23061);
        const Control* html = l.t.find(3018);
        ASSERT_TRUE(area != nullptr && html != nullptr);
        // WS_CHILD, WS_VISIBLE and WS_TABSTOP with no class-specific bits; the comparison is
        // exact, so one more style bit fails.
        EXPECT_EQ(area->style, 0x50010000u);
        EXPECT_EQ(html->x, area->x);
        EXPECT_EQ(html->y, area->y);
        EXPECT_EQ(html->cy, area->cy);
        // Both share the left edge, so the container leaves a strip 26 units wide free at the
        // right of the area.
        EXPECT_EQ(html->cx, area->cx - 26);
        // 3019 comes first here and pushes 23057 to index 1, which is why
        // CallScreensBeginWithTheLayoutHelper looks one place further for these dialers.
        EXPECT_EQ(l.t.controls[0].id, 3019);
        EXPECT_EQ(l.t.controls[1].id, 23057);
    }
}

TEST(KeypadDialers, HoldTheirFamiliesControls) {
    const std::vector<WORD> all{23057, 23056, 23010, 23009, 23002, 23001, 23011, 23012, 23014};
    const std::vector<WORD> allButSquare{23022, 23007, 23003, 3001, 23029, 23030,
                                         3021,  3022,  3023,  3024, 3025};
    for (const Loaded& l : Members(Dialer)) {
        SCOPED_TRACE(l.e->name);
        // The required set is built up per family: 9 common ids and 12 keys make 21 for a square
        // dialer, and the 11 further ids make 32 for the others. Extra controls are not reported
        // here.
        std::vector<WORD> must(all);
        must.insert(must.end(), std::begin(kKeypad), std::end(kKeypad));
        if (!l.e->is(L"square dialer"))
            must.insert(must.end(), allButSquare.begin(), allButSquare.end());
        for (WORD id : must)
            EXPECT_NE(l.t.find(id), nullptr) << id;
        // Comparing the two booleans checks both directions: a keypad dialer without 3002 fails,
        // and so does another dialer that has it.
        EXPECT_EQ(l.t.find(3002) != nullptr, l.e->is(L"keypad dialer"));
        if (const Control* p = l.t.find(3002)) {
            // One unit wide at -100, it ends at -99 and so stays off the screen.
            EXPECT_TRUE(p->x == -100 && p->y == -100 && p->cx == 1 && p->cy == 1);
            EXPECT_EQ(p->className, L"QEX_SMARTDIAL_PLACEHOLDER");
        }
        // 23003 is not required of square dialers, so the positions counted from it below would
        // mean nothing for them.
        if (l.e->is(L"square dialer"))
            continue;
        // 23038 and the hidden picture 23008 follow the caller identity on portrait screens.
        const int caller = l.t.indexOf(23003);
        if (l.e->portrait()) {
            EXPECT_EQ(l.t.indexOf(23038), caller + 1);
            EXPECT_EQ(l.t.indexOf(23008), caller + 2);
            EXPECT_FALSE(l.t.find(23008)->visible());
        } else {
            EXPECT_EQ(l.t.find(23038), nullptr);
            EXPECT_EQ(l.t.find(23008), nullptr);
        }
        std::vector<WORD> icons;
        // The ids are gathered in stored order, not sorted, because the order itself is what is
        // compared.
        for (const Control& c : l.t.controls) {
            if (c.id >= 3021 && c.id <= 3025)
                icons.push_back(c.id);
        }
        // These six store 3024 before 3023; the other dialers that reach this point store the five
        // icons in numeric order.
        const bool early = l.in({L"8105", L"8106", L"8107", L"8108", L"8109", L"8110"});
        const std::vector<WORD> order = early ? std::vector<WORD>{3021, 3022, 3024, 3023, 3025}
                                              : std::vector<WORD>{3021, 3022, 3023, 3024, 3025};
        EXPECT_EQ(icons, order);
    }
}

TEST(KeypadDialers, OnlyFiveDialersStoreControlExtendedStyles) {
    // Each row gives the extended style expected on 23022, 23007 and 23003, in that order.
    const struct {
        const wchar_t* name;
        DWORD state, elapsed, caller;
    } stored[] = {{L"8113", 18, 18, 28},
                  {L"8121", 18, 18, 28},
                  {L"22531", 18, 18, 28},
                  {L"8133", 1, 1, 1},
                  {L"8136", 1, 1, 1}};
    for (const Loaded& l : Members(Any)) {
        SCOPED_TRACE(l.e->name);
        const auto* s = std::find_if(std::begin(stored), std::end(stored),
                                     [&](const auto& r) { return wcscmp(r.name, l.e->name) == 0; });
        for (const Control& c : l.t.controls) {
            // Zero is expected by default, so a nonzero extended style fails on any control of an
            // unlisted template, and on any control but those three in a listed one.
            DWORD want = 0;
            if (s != std::end(stored)) {
                want = c.id == 23022   ? s->state
                       : c.id == 23007 ? s->elapsed
                       : c.id == 23003 ? s->caller
                                       : 0;
            }
            EXPECT_EQ(c.exStyle, want) << c.id;
        }
        // Past this point s is dereferenced, which is not allowed for the end pointer that stands
        // for "not listed".
        if (s == std::end(stored))
            continue;
        for (WORD id : {23022, 23007, 23003})
            EXPECT_FALSE(l.t.find(id)->visible()) << id;
        // The value 18 also tells the two placements apart: the three rows that have it use the
        // banner rectangles, and the two rows with 1 use a flat strip at y 999.
        const bool banner = s->state == 18;
        const Control* state = l.t.find(23022);
        const Control* elapsed = l.t.find(23007);
        const Control* caller = l.t.find(23003);
        if (banner) {
            EXPECT_TRUE(state->x == 0 && state->y == 6 && state->cx == 32 && state->cy == 203);
            EXPECT_TRUE(elapsed->x == 0 && elapsed->y == 256 && elapsed->cx == 32 &&
                        elapsed->cy == 60);
            EXPECT_TRUE(caller->x == 0 && caller->y == 6 && caller->cx == 49 && caller->cy == 119);
        } else {
            // With x at 0 this place matches none of the patterns in
            // ParkedControlsLieWhollyOutside, so it is checked here alone.
            for (const Control* c : {state, elapsed, caller})
                EXPECT_TRUE(c->x == 0 && c->y == 999 && c->cx == 999 && c->cy == 1) << c->id;
        }
    }
}

TEST(LayoutFamilies, CallScreensBeginWithTheLayoutHelper) {
    for (const Loaded& l :
         Members([](const Expected& e) { return e.isDialer() || e.isInCall(); })) {
        SCOPED_TRACE(l.e->name);
        // A smart-dial dialer has 3019 at index 0, so its helper is the second control.
        const size_t at = l.e->is(L"smart-dial dialer") ? 1 : 0;
        ASSERT_GT(l.t.controls.size(), at);
        EXPECT_EQ(l.t.controls[at].id, 23057);
        EXPECT_TRUE(l.t.find(23056) != nullptr);
        EXPECT_EQ(l.t.find(23056)->className, L"MS_PHONE_INVALIDPHONE");
    }
}

TEST(LayoutFamilies, LayoutHelpersAreHiddenAtTheirPlace) {
    for (const Loaded& l : Members(Any)) {
        SCOPED_TRACE(l.e->name);
        for (const Control& c : l.t.controls) {
            if (c.className != L"MS_PHONE_LAYOUTHELPER")
                continue;
            // WS_CHILD alone, so WS_VISIBLE is missing and the helper stays hidden. The empty
            // rectangle at x -1 covers nothing either.
            EXPECT_EQ(c.style, 0x40000000u) << c.id;
            EXPECT_TRUE(c.x == -1 && c.y == 0 && c.cx == 0 && c.cy == 0) << c.id;
            // None of these ids is listed in EachIdHasItsVocabularyClass. One of them with a
            // different class therefore fails there, so the two tests together tie these ids to
            // the helper class. A new helper id has to be added here.
            const std::set<WORD> ids{23038, 23039, 23053, 23057, 23062};
            EXPECT_EQ(ids.count(c.id), 1u) << c.id;
        }
    }
}

TEST(LayoutFamilies, EachIdHasItsVocabularyClass) {
    // Ranges are inclusive at both ends and do not overlap, so the first match is the only one:
    // 23050 falls into 23041 to 23052 and must be an MS_PHONE_BUTTON.
    const struct {
        WORD first, last;
        const wchar_t* cls; // null: Button atom
    } vocabulary[] = {
        {23056, 23056, L"MS_PHONE_INVALIDPHONE"},   {23010, 23010, L"MS_PHONE_BRANDING"},
        {23022, 23022, L"MS_PHONE_CALLSTATE"},      {23007, 23007, L"MS_PHONE_ELAPSEDTIME"},
        {23003, 23003, L"MS_PHONE_CALLERIDINFO"},   {23008, 23008, L"MS_PHONE_CONTACTPICTURE"},
        {23040, 23040, L"MS_PHONE_CONTACTPICTURE"}, {23026, 23026, L"MS_PHONE_CALLERLIST"},
        {23002, 23002, L"MS_PHONE_ACCUMULATOR"},    {23033, 23033, L"MS_PHONE_ACCUMULATOR"},
        {23041, 23052, L"MS_PHONE_BUTTON"},         {23001, 23001, L"MS_PHONE_BUTTON"},
        {23011, 23016, L"MS_PHONE_BUTTON"},         {23027, 23027, L"MS_PHONE_BUTTON"},
        {23029, 23031, L"MS_PHONE_BUTTON"},         {23059, 23059, L"MS_PHONE_TEXT"},
        {23036, 23037, L"MS_PHONE_TEXT"},           {23054, 23055, L"MS_PHONE_TEXT"},
        {23021, 23021, L"MS_PHONE_SOLIDLINE"},      {23025, 23025, L"MS_PHONE_CALERTCONTACT"},
        {23061, 23061, L"MS_PHONE_SMARTDIAL"},      {3002, 3002, L"QEX_SMARTDIAL_PLACEHOLDER"},
        {3018, 3018, L"QEX_HTML_CONTAINER"},        {23034, 23034, L"SysListView32"},
    };
    const std::set<WORD> buttons{3001, 3003, 3004, 3005, 3006, 3007, 3009, 3010, 3013, 3014,
                                 3021, 3022, 3023, 3024, 3025, 3051, 3052, 3054, 6512, 23035};
    const std::set<WORD> statics{3011, 3012, 3016, 3017, 3019, 3053, 3055, 3056};
    for (const Loaded& l : Members(Any)) {
        SCOPED_TRACE(l.e->name);
        const bool ownIcons = l.e->is(L"incoming-call layout") || l.in({L"22508", L"22511"});
        for (const Control& c : l.t.controls) {
            SCOPED_TRACE(c.id);
            // This id is settled before the table is searched, because its class depends on the
            // layout as well as on the id.
            if (c.id == 23009) {
                EXPECT_EQ(c.className,
                          ownIcons ? L"MS_PHONE_STATUSICONS" : L"CUST_PHONE_STATUSICONS");
                continue;
            }
            if (buttons.count(c.id) != 0) {
                // 0x0080 is the predefined atom of the Button class in dialog templates; 0x0082
                // below is Static.
                EXPECT_TRUE(c.classIsAtom && c.classAtom == 0x0080);
                if (c.id != 23035) {
                    // The whole low word must equal BS_OWNERDRAW, so no other button style bit may
                    // be set beside it. 23035 is exempt.
                    EXPECT_EQ(c.style & 0xFFFF, 0x000Bu) << "owner-drawn";
                }
                continue;
            }
            if (statics.count(c.id) != 0) {
                EXPECT_TRUE(c.classIsAtom && c.classAtom == 0x0082);
                continue;
            }
            if (c.id == 3008 || c.id == 1050) {
                // 0x0085 is the ComboBox atom, expected for 3008, and 0x0081 is Edit, expected for
                // 1050.
                EXPECT_TRUE(c.classIsAtom && c.classAtom == (c.id == 3008 ? 0x0085 : 0x0081));
                continue;
            }
            // Helpers have no row in the table and would trip the assertion below;
            // LayoutHelpersAreHiddenAtTheirPlace checks them instead.
            if (c.className == L"MS_PHONE_LAYOUTHELPER")
                continue;
            const auto* v =
                std::find_if(std::begin(vocabulary), std::end(vocabulary),
                             [&](const auto& r) { return c.id >= r.first && c.id <= r.last; });
            // Must stop the test, since the next line reads the row through v.
            ASSERT_NE(v, std::end(vocabulary)) << "an id outside the vocabulary";
            EXPECT_EQ(c.className, v->cls);
        }
    }
}

TEST(LayoutFamilies, ParkedControlsLieWhollyOutside) {
    for (const Loaded& l : Members(Any)) {
        SCOPED_TRACE(l.e->name);
        const int w = l.e->cx, h = l.e->cy;
        for (const Control& c : l.t.controls) {
            // Only controls standing at one of these places are tested; one that is off screen
            // elsewhere is passed over. The places 241,321 and 321,321 count just for the width
            // they were made for: on a 320-wide layout x 241 is still inside the screen.
            const bool parkedPlace = (c.x == 999 && c.y == 999) || (c.x == -1000 && c.y == -1000) ||
                                     (c.x >= 1000 && c.y >= 1000) ||
                                     (c.x == 241 && c.y == 321 && w == 240) ||
                                     (c.x == 321 && c.y == 321 && w == 320) || c.x == 999;
            if (parkedPlace) {
                EXPECT_TRUE(c.parkedIn(w, h)) << c.id;
            }
        }
    }
}

TEST(LayoutFamilies, SolidLineIsOneOrTwoPixelsHigh) {
    for (const Loaded& l : Members(Any)) {
        const Control* rule = l.t.find(23021);
        if (rule == nullptr)
            continue;
        // Two pixels are expected only at 480x640 and 640x480, the same size in both orientations.
        // Every other size must have one.
        const bool large = (l.e->cx == 480 && l.e->cy == 640) || (l.e->cx == 640 && l.e->cy == 480);
        EXPECT_EQ(rule->cy, large ? 2 : 1) << l.e->name;
    }
}

TEST(LayoutFamilies, Alternatives23014And23029ShareOneRectangle) {
    const std::initializer_list<const wchar_t*> differ{L"8109", L"8110", L"8123", L"8132",
                                                       L"8133", L"8134", L"8135", L"8137"};
    int both = 0;
    for (const Loaded& l : Members(Any)) {
        const Control* a = l.t.find(23014);
        const Control* b = l.t.find(23029);
        if (a == nullptr || b == nullptr)
            continue;
        ++both;
        // The list works both ways: a listed layout whose two rectangles become equal fails just
        // as an unlisted one whose rectangles differ.
        EXPECT_EQ(a->sameRect(*b), !l.in(differ)) << l.e->name;
    }
    // Layouts lacking either control are skipped, so without this count the test would pass even
    // if no layout held both.
    EXPECT_GT(both, 0);
}

TEST(InCallLayouts, ComboBoxSitsAtTheOriginEverywhereBut22508) {
    for (const Loaded& l : Members([](const Expected& e) { return e.isInCall(); })) {
        SCOPED_TRACE(l.e->name);
        const Control* combo = l.t.find(3008);
        if (l.in({L"22508"})) {
            EXPECT_EQ(combo, nullptr);
            continue;
        }
        ASSERT_NE(combo, nullptr);
        // WS_CHILD, WS_VISIBLE and WS_VSCROLL with CBS_DROPDOWNLIST.
        EXPECT_EQ(combo->style, 0x50200003u);
        EXPECT_TRUE(combo->x == 0 && combo->y == 0 && combo->cx == 60 && combo->cy == 100);
    }
}

TEST(InCallLayouts, AlternativesLieOnTheRectangleOf23013) {
    for (const Loaded& l : Members(InCall)) {
        if (!l.in({L"22500", L"22507", L"8111", L"8112", L"8115", L"8116", L"8119", L"8120"}))
            continue;
        SCOPED_TRACE(l.e->name);
        const Control* main = l.t.find(23013);
        ASSERT_NE(main, nullptr);
        // All three controls must cover exactly the same place, so moving 23013 in one of these
        // layouts means moving 23030 and 3009 with it.
        for (WORD id : {23030, 3009}) {
            ASSERT_NE(l.t.find(id), nullptr) << id;
            EXPECT_TRUE(l.t.find(id)->sameRect(*main)) << id;
        }
    }
}

TEST(InCallLayouts, Button23012IsParkedOrAbsentWhereTheLayoutsSay) {
    for (const Loaded& l : Members(InCall)) {
        SCOPED_TRACE(l.e->name);
        const Control* c = l.t.find(23012);
        if (l.in({L"8111", L"8112"})) {
            EXPECT_EQ(c, nullptr);
        } else if (l.in({L"8115", L"8116", L"8119", L"8120", L"8123", L"8134"})) {
            ASSERT_NE(c, nullptr);
            // Together with the two checks below this bounds the place: on a layout 240 wide, x
            // must be from 1000 to 1239.
            EXPECT_TRUE(c->x >= 1000 && c->y >= 1000);
            // Moved by +1000 from a place inside the screen.
            EXPECT_LT(c->x - 1000, l.e->cx);
            EXPECT_LT(c->y - 1000, l.e->cy);
        } else if (l.in({L"8135"})) {
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->x == 999 && c->y == 999);
        }
    }
}

TEST(InCallLayouts, OnlySomeHold3013And6512) {
    for (const Loaded& l : Members(InCall)) {
        SCOPED_TRACE(l.e->name);
        // Presence must match the list exactly, so adding either control to another in-call layout
        // fails until its name is added.
        EXPECT_EQ(l.t.find(3013) != nullptr, l.in({L"22500", L"22507", L"8123"}));
        EXPECT_EQ(l.t.find(6512) != nullptr, l.in({L"22500", L"22507", L"8115", L"8116"}));
        if (const Control* cover = l.t.find(6512)) {
            // WS_CHILD with BS_OWNERDRAW and no WS_VISIBLE, so the control starts hidden.
            EXPECT_EQ(cover->style, 0x4000000Bu);
        }
    }
}

TEST(InCallLayouts, CompactOnesShowOnlyTheStripIconsAndComboBox) {
    for (const Loaded& l :
         Members([](const Expected& e) { return e.is(L"compact in-call layout"); })) {
        SCOPED_TRACE(l.e->name);
        EXPECT_EQ(l.t.find(23010), nullptr);
        EXPECT_EQ(l.t.find(23008), nullptr);
        // Required to exist although it is not shown: the loop below expects it at x 999.
        EXPECT_NE(l.t.find(23014), nullptr);
        for (WORD id : {23001, 23011, 23012, 23013, 23015, 23016, 23027, 23029, 23030, 23031})
            EXPECT_EQ(l.t.find(id), nullptr) << id;
        for (const Control& c : l.t.controls) {
            if (c.id == 23056 || c.id == 23009 || c.id == 3008) {
                EXPECT_FALSE(c.parkedIn(l.e->cx, l.e->cy)) << c.id;
            } else if (c.className != L"MS_PHONE_LAYOUTHELPER") {
                // Only x is compared here; that such a control really lies outside the screen is
                // left to ParkedControlsLieWhollyOutside, which picks up x 999 with any y.
                EXPECT_EQ(c.x, 999) << c.id;
            }
        }
    }
}
