#include "objects/objects.h"

#include "script/script.h"
#include "script_fixture.h"
#include "statdef_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(StatAnchor, CodesPlaceAThingAgainstTheWindowOnEitherAxis)
{
    // A window from 10 to 109 holding a thing whose extent runs from low 4 to high 20.
    struct Case {
        int32_t code;
        int64_t expected;
    };
    const Case cases[] = {
        {STAT_ANCHOR_BEYOND_FAR, 110 - 4}, // just outside the far edge
        {STAT_ANCHOR_FAR, 110 - 20},       // against it, inside
        {STAT_ANCHOR_CENTRE, 10 + 50 - (4 + 8)},
        {STAT_ANCHOR_NEAR, 10 - 4},
        {STAT_ANCHOR_BEFORE_NEAR, 10 - 20},
        {0, 0},
        {-6, -6},
        {77, 77},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Stat_Anchor(c.code, 10, 109, 4, 20), c.expected);
    }
    // Halving takes the lower half of an odd extent: a 5-wide thing in an 8-wide window.
    EXPECT_EQ(Stat_Anchor(STAT_ANCHOR_CENTRE, 0, 7, 0, 5), 4 - 2);
    // In 64 bits: 16-bit edges far apart and positions near the 32-bit limits do not overflow.
    EXPECT_EQ(Stat_Anchor(STAT_ANCHOR_CENTRE, -32768, 32767, 0, 0), 0);
    const int64_t top = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(Stat_Anchor(STAT_ANCHOR_BEYOND_FAR, 0, top, -1, 0), top + 2);

    // The same rule against a live window of the current object, horizontally and vertically.
    ScriptWorld world(1);
    ObjectRecord &o = *Object[0];
    Resize_Object_Values(o, 14);
    o.Values[13] = New_Stat_Object(o, 0);
    ActiveStatObj *state = Stat_Object_Of(&o);
    ASSERT_NE(state, nullptr);
    state->NumWindows = 3;
    state->Windows = new ActiveStatWindow[3]();
    state->Windows[2].Left = 10;
    state->Windows[2].Right = 109;
    state->Windows[2].Top = 20;
    state->Windows[2].Bottom = 59;
    CurrObj = &o;
    CurrObjValues = o.Values;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Stat_GetX(c.code, 2, 4, 20), c.expected);
    }
    EXPECT_EQ(Stat_GetY(STAT_ANCHOR_FAR, 2, 0, 16), 44);
    EXPECT_EQ(Stat_GetY(STAT_ANCHOR_CENTRE, 2, 0, 16), 32);
    // No such window, or a value 13 that names no state of this object: the code stands.
    EXPECT_EQ(Stat_GetX(STAT_ANCHOR_NEAR, 3, 0, 16), STAT_ANCHOR_NEAR);
    o.Values[13]++;
    EXPECT_EQ(Stat_GetY(STAT_ANCHOR_NEAR, 2, 0, 16), STAT_ANCHOR_NEAR);
}

TEST(StatAnchor, WindowEdgesTakeTheSimplerRuleAgainstTheParent)
{
    const std::pair<int32_t, int64_t> cases[] = {
        {STAT_ANCHOR_BEYOND_FAR, 320}, {STAT_ANCHOR_FAR, 320}, {STAT_ANCHOR_CENTRE, 160},
        {STAT_ANCHOR_NEAR, 0},         {STAT_ANCHOR_BEFORE_NEAR, 0}, {25, 25}, {-7, -7},
    };
    for (const auto &[code, expected] : cases)
        EXPECT_EQ(Stat_Edge(code, 0, 319), expected) << code;
    EXPECT_EQ(Stat_Edge(STAT_ANCHOR_CENTRE, 20, 59), 40);
    EXPECT_EQ(Stat_Edge(STAT_ANCHOR_CENTRE, -32768, 32767), 0);
}

// Live items of every kind sized at creation and again after a change, against definition 0
// (texts "ab" and "", a sprite list of frames 6 x 4 and 9 x 2, an empty list), script texts
// "Hi 9" and "", and two fonts whose glyph g is g + 1 (font 1: g + 2) wide.
class StatSizes : public ::testing::Test {
protected:
    void SetUp() override
    {
        Stat_Banks(1);
        Make_Stat_Def(0, {.texts = {"ab", ""}, .sprite_lists = {{{6, 4}, {9, 2}}, {}}});
        Stat_Fonts(2);
        Grow_Texts(2);
        Texts[0] = CopyText("Hi 9");
        Texts[1] = CopyText("");
        NumTexts = NumGameTexts = 2;
    }

    static ActiveStatItem Item(uint8_t kind, uint16_t number, int32_t font, uint16_t frame = 0)
    {
        ActiveStatItem item{};
        item.Kind = kind;
        item.Number = number;
        item.Font_Anim = font;
        item.Frame = frame;
        item.Width = item.Height = 99;
        return item;
    }
};

TEST_F(StatSizes, ReSizingFollowsTheKind)
{
    struct Case {
        const char *name;
        ActiveStatItem item;
        uint16_t width, height;
    };
    // Glyphs: '0'-'9' are 1-10, 'a'-'z' 11-36, anything else 0 (font 0: glyph g is g + 1 wide).
    const Case cases[] = {
        {"sprite frame 1", Item(0, 0, STAT_NO_ANIMATION, 1), 9, 2},
        {"sprite frame past the list", Item(0, 0, STAT_NO_ANIMATION, 2), 0, 0},
        {"empty sprite list", Item(0, 1, STAT_NO_ANIMATION, 0), 0, 0},
        {"sprite list past the object", Item(0, 2, STAT_NO_ANIMATION, 0), 0, 0},
        {"status text", Item(10, 0, 0), 12 + 13, 16},
        {"status text in font 1", Item(10, 0, 1), 13 + 14, 16},
        {"empty status text", Item(10, 1, 0), 0, 16},
        {"status text past the list", Item(10, 2, 0), 0, 0},
        {"status text in a missing font", Item(10, 0, 2), 0, 0},
        {"script text", Item(11, 0, 0), 19 + 20 + 1 + 11, 16},
        {"empty script text", Item(11, 1, 0), 0, 16},
        {"script text past the list", Item(11, 2, 0), 0, 0},
        {"register number", Item(12, 0, 1), 2, 16},
        {"zero-filled player value", Item(15, 0, 0), 1, 16},
        {"number in a missing font", Item(13, 0, 5), 0, 0},
        {"number in a negative font", Item(14, 0, -1), 0, 0},
        {"sprite set keeps its size", Item(1, 0, 0), 99, 99},
        {"kind 5 keeps its size", Item(5, 0, 0), 99, 99},
        {"kind 20 keeps its size", Item(20, 0, 0), 99, 99},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        ReSet_Active_Object_Size(&c.item);
        EXPECT_EQ(c.item.Width, c.width);
        EXPECT_EQ(c.item.Height, c.height);
        EXPECT_EQ(c.item.HalfWidth, c.width == 99 ? 0 : c.width >> 1);
        EXPECT_EQ(c.item.HalfHeight, c.height == 99 ? 0 : c.height >> 1);
    }
    // The source of an item names the definition it shows.
    ActiveStatItem other = Item(10, 0, 0);
    other.Source = 1;
    ReSet_Active_Object_Size(&other);
    EXPECT_EQ(other.Width, 0);
}

TEST_F(StatSizes, CreationCopiesSpriteAndStatusTextSizesAndMeasuresTheRest)
{
    const StatItemDef definition = Stat_Item(0, -1, 0, 0, 0, STAT_NO_ANIMATION, 7, 5);
    struct Case {
        const char *name;
        ActiveStatItem item;
        uint16_t width, height;
    };
    const Case cases[] = {
        {"sprite", Item(0, 0, STAT_NO_ANIMATION, 1), 7, 5},
        {"status text", Item(10, 0, 0), 7, 5},
        {"empty script text", Item(11, 1, 0), 0, 16},
        {"number", Item(14, 0, 0), 1, 16},
        {"animation list", Item(1, 0, 0), 0, 0},
        {"kind 9", Item(9, 0, 0), 0, 0},
        {"kind 16", Item(16, 0, 0), 0, 0},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        Set_Active_Object_Size(&definition, &c.item);
        EXPECT_EQ(c.item.Width, c.width);
        EXPECT_EQ(c.item.Height, c.height);
        EXPECT_EQ(c.item.HalfWidth, c.width >> 1);
        EXPECT_EQ(c.item.HalfHeight, c.height >> 1);
    }
}

// The pool: a state belongs to the record that took it, and value 13 must name exactly that.
TEST(StatPool, ValueThirteenNamesOnlyTheOwnersOwnState)
{
    ScriptWorld world(3);
    ObjectRecord &a = *Object[0];
    ObjectRecord &b = *Object[1];
    for (ObjectRecord *r : {&a, &b})
        Resize_Object_Values(*r, 14);
    a.Values[13] = New_Stat_Object(a, 4);
    b.Values[13] = New_Stat_Object(b, 5);
    EXPECT_EQ(uint32_t(a.Values[13]) & 0xC0000000u, STAT_HANDLE_TAG);
    EXPECT_NE(a.Values[13], b.Values[13]);
    EXPECT_EQ(Num_Live_Stat_Objects(), 2u);
    ASSERT_NE(Stat_Object_Of(&a), nullptr);
    EXPECT_EQ(Stat_Object_Of(&a)->Definition, 4);

    // Another record holding a copy of the handle, a handle of another record's state, a small
    // number, an object handle: none of them names a state.
    ObjectRecord &c = *Object[2];
    Resize_Object_Values(c, 14);
    const int32_t forged[] = {a.Values[13], int32_t(0x80000000u), 0, 13};
    c.Values[13] = forged[0];
    EXPECT_EQ(Stat_Object_Of(&c), nullptr);
    const int32_t own = a.Values[13];
    for (int32_t value : {b.Values[13], forged[1], forged[2], forged[3]}) {
        a.Values[13] = value;
        EXPECT_EQ(Stat_Object_Of(&a), nullptr) << value;
        CurrObj = &a;
        Destroy_Stat_Object();
        EXPECT_EQ(Num_Live_Stat_Objects(), 2u);
    }
    // Too few values to hold a handle.
    a.Values[13] = own;
    Resize_Object_Values(a, 13);
    EXPECT_EQ(Stat_Object_Of(&a), nullptr);
    Resize_Object_Values(a, 14);
    a.Values[13] = own;
    EXPECT_NE(Stat_Object_Of(&a), nullptr);

    // Destroying goes through value 13; releasing takes whatever the record owns.
    CurrObj = &a;
    Destroy_Stat_Object();
    EXPECT_EQ(Stat_Object_Of(&a), nullptr);
    EXPECT_EQ(Num_Live_Stat_Objects(), 1u);
    b.Values[13] = 0;
    Release_Stat_Object(b);
    EXPECT_EQ(Num_Live_Stat_Objects(), 0u);
    EXPECT_EQ(b.Live_Status, 0xFFFF);

    // A record that takes a second state gives back its first.
    a.Values[13] = New_Stat_Object(a, 1);
    a.Values[13] = New_Stat_Object(a, 2);
    EXPECT_EQ(Num_Live_Stat_Objects(), 1u);
    EXPECT_EQ(Stat_Object_Of(&a)->Definition, 2);
}

TEST(StatPool, KillingFromADefinitionFreesThoseStatesAndKillsTheirObjects)
{
    ScriptWorld world(4);
    for (uint32_t i = 0; i < 4; i++) {
        ObjectRecord &r = *Object[i];
        r.Values[ObjValue_Type] = OBJ_STATUS;
        Resize_Object_Values(r, 14);
        r.Values[13] = New_Stat_Object(r, uint8_t(i));
    }
    // A script wrote over value 13 of the object of definition 3: its state goes all the same.
    Object[3]->Values[13] = 0;
    Kill_Stat_Objects_From(2);
    EXPECT_EQ(Num_Live_Stat_Objects(), 2u);
    for (uint32_t i = 0; i < 4; i++)
        EXPECT_EQ(Object[i]->Values[ObjValue_Type], i < 2 ? OBJ_STATUS : 0) << i;
    EXPECT_NE(Stat_Object_Of(Object[1]), nullptr);
    EXPECT_EQ(Object[3]->Live_Status, 0xFFFF);
}

} // namespace
