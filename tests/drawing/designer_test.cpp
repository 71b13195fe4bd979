/*
 * Tests the designer list, which asks registered designers to show handles and edit objects, makes
 * objects for creation commands and places them on a site, along with the object utilities that
 * keep centres inside an area, remap boxes, size pictures and render face images. The Designers
 * fixture registers a TLOCreator with a tool alias and an undo hook before each test and clears
 * the shared designer list afterwards, so nothing a test registers reaches the next.
 * ScriptedDesigner writes its name into a vector owned by the test each time it is asked, so a
 * test can check which designers were consulted and in what order.
 */
#include "site_fixture.h"

#include "drawing/action_list.h"
#include "drawing/designer.h"
#include "drawing/do_actions.h"
#include "drawing/do_list.h"
#include "drawing/object_utils.h"
#include "formats/class_registry.h"
#include "formats/property_table.h"
#include "graphics/color_fill.h"

namespace orvella::test {
namespace {

// Answers the operations it is told to, and writes down who was asked.
class ScriptedDesigner : public TDODesigner {
public:
    // The asked vector belongs to the test and must outlive this designer, since every ShowHandles
    // or EditObject call appends the designer's name to it.
    ScriptedDesigner(std::string name, std::vector<std::string>* asked, bool answers)
        : name_(std::move(name)), asked_(asked), answers_(answers)
    {
    }
    bool ShowHandles(TDrawObject&) override
    {
        asked_->push_back(name_);
        return answers_;
    }
    bool EditObject(TDrawObject&, bool& cancelled) override
    {
        asked_->push_back(name_);
        // Reports CancelEdit as the cancel flag while still returning the fixed answer, so a test
        // can have an editor that handles the object yet says the user cancelled.
        cancelled = CancelEdit;
        return answers_;
    }
    // Public so a test can switch between a cancelling and an accepting editor between two
    // creations.
    bool CancelEdit = false;

private:
    std::string name_;
    std::vector<std::string>* asked_;
    bool answers_;
};

class Designers : public SiteTest {
protected:
    Designers()
    {
        // The alias lets both creation commands and CreateInstance name TTestBox as "TBoxTool";
        // the lookup also matches "tboxtool" in lower case.
        creator->AddAlias("TBoxTool", "TTestBox");
        // Each undo caption the creator records lands in undo, so a test can check that placing an
        // object records exactly one add step, or none.
        creator->OnRecordUndo = [this](TDrawObject&, const std::string& caption) { undo.push_back(caption); };
        DesignerList().Register(creator);
    }
    // DesignerList() is reached afresh in every test, so it is cleared here to keep one test's
    // designers out of the next.
    ~Designers() override { DesignerList().Clear(); }

    std::shared_ptr<TLOCreator> creator = std::make_shared<TLOCreator>();
    std::vector<std::string> undo;
};

TEST_F(Designers, TheNewestAnswerWins)
{
    std::vector<std::string> asked;
    // The older designer answers true and the newer false; the result is true only because asking
    // goes on past the newer one's false to the older one.
    auto older = std::make_shared<ScriptedDesigner>("older", &asked, true);
    auto newer = std::make_shared<ScriptedDesigner>("newer", &asked, false);
    older->Module = "liba.so";
    DesignerList().Register(older);
    DesignerList().Register(newer);
    TTestBox box({0, 0, 10, 10});
    EXPECT_TRUE(DesignerList().ShowHandles(box));
    // The newest registration is asked first: the order is newer, then older.
    EXPECT_EQ(asked, (std::vector<std::string>{"newer", "older"}));

    // The module name matches regardless of case: "LIBA.SO" unloads the designer registered with
    // "liba.so", leaving only the newer one, whose false becomes the answer.
    DesignerList().UnloadModule("LIBA.SO");
    asked.clear();
    EXPECT_FALSE(DesignerList().ShowHandles(box));
    EXPECT_EQ(asked, std::vector<std::string>{"newer"});
    EXPECT_EQ(DesignerList().CreateInstance("TNoSuchClass"), nullptr);
    // CreateInstance resolves the alias given in lower case and yields a TTestBox; an unknown
    // class name yields null.
    EXPECT_NE(dynamic_cast<TTestBox*>(DesignerList().CreateInstance("tboxtool").get()), nullptr);
}

TEST_F(Designers, ACommandPlacedAtOnceIsCentredSelectedAndRecorded)
{
    // The preparation function runs on the new object and gives it a 200 x 100 box before it is
    // placed.
    creator->AddCommand("TBoxTool", {"", false, false, [](TDrawObject& object, TDrawSite&) {
                                         static_cast<TTestBox&>(object).Box = {0, 0, 200, 100};
                                     }});
    // Only part of the site is visible: its centre is at pixel (100, 50).
    site.Host.VisibleRect = [] { return TRect{0, 0, 200, 100}; };
    ASSERT_TRUE(DesignerList().CreateObject(site, "TBoxTool"));
    ASSERT_EQ(site.ObjectCount(), 1u);
    auto& box = static_cast<TTestBox&>(site.Objects(0));
    // The 200 x 100 box is centred on (265, 132), the site point under the visible pixel centre:
    // 265 ± 100 gives 165..365 and 132 ± 50 gives 82..182.
    EXPECT_EQ(box.Box, (TRect{165, 82, 365, 182}));  // centred on (265, 132)
    EXPECT_TRUE(box.Selected());
    EXPECT_EQ(box.Cursor(), crSizeAll);
    // A box placed at once is selected, so its four handles are on the site.
    EXPECT_EQ(site.HandleCount(), 4u);
    EXPECT_EQ(undo, std::vector<std::string>{"追加"});
}

TEST_F(Designers, ACommandPlacedByDraggingStartsTheCreationOutline)
{
    // With no command entry for the tool, the object is added hidden and a creation drag starts:
    // LastDragIndex -2, a cross cursor on the site, and no undo caption yet.
    ASSERT_TRUE(DesignerList().CreateObject(site, "TBoxTool"));
    auto& box = static_cast<TTestBox&>(site.Objects(0));
    EXPECT_FALSE(box.Visible());
    EXPECT_EQ(box.LastDragIndex, -2);
    EXPECT_EQ(site.Cursor(), crCross);
    EXPECT_TRUE(undo.empty());
}

TEST_F(Designers, ACancelledEditorDropsTheNewObject)
{
    std::vector<std::string> asked;
    auto editor = std::make_shared<ScriptedDesigner>("editor", &asked, true);
    editor->CancelEdit = true;
    DesignerList().Register(editor);
    creator->AddCommand("TBoxTool", {"", true, false, nullptr});
    // The editor cancels, so CreateObject fails and the site holds neither an object nor a
    // component for it.
    EXPECT_FALSE(DesignerList().CreateObject(site, "TBoxTool"));
    EXPECT_EQ(site.ObjectCount(), 0u);
    EXPECT_EQ(site.ComponentCount(), 0u);

    editor->CancelEdit = false;
    EXPECT_TRUE(DesignerList().CreateObject(site, "TBoxTool"));
    EXPECT_EQ(site.ObjectCount(), 1u);
    // The editor was asked once per creation, the cancelled one included.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(DesignerList().CreateObject(site, "TNotDrawn"));
}

// The object a creation command has its editor edit first is already on
// the site; the editor learns from the creation that it is adding it, and
// what it changes belongs to the add step, not to a change step of its own.
// The same editor later edits the placed object as a change step.
TEST_F(Designers, AnEditorKnowsTheObjectItIsAddingAndItsEditsTakeNoStepOfTheirOwn)
{
    std::vector<bool> adding;
    // Records IsBeingAdded for each call and builds its change step before setting Fill, so the
    // step holds the state before the edit.
    DesignerList().Register(std::make_shared<TDialogDesigner>(TTestBox::StaticClassInfo(), [&](TDrawObject& object) {
        adding.push_back(IsBeingAdded(object));
        EXPECT_NE(object.Parent(), nullptr);
        auto step = std::make_unique<TDOChangeAction>(object, "設定変更");
        static_cast<TTestBox&>(object).Fill = clLime;
        object.Changed();
        RecordChange(std::move(step));
        return true;
    }));
    creator->AddCommand("TBoxTool", {"", true, false, [](TDrawObject& object, TDrawSite&) {
                                         static_cast<TTestBox&>(object).Box = {0, 0, 200, 100};
                                     }});
    // ActionList() is shared, so it starts empty here to count only this test's steps.
    ActionList().Clear();
    ASSERT_TRUE(DesignerList().CreateObject(site, "TBoxTool"));
    ASSERT_EQ(site.ObjectCount(), 1u);
    TDrawObject& box = site.Objects(0);
    // The adding flag holds only while the creation's first editor runs; after CreateObject
    // returns it is false again.
    EXPECT_FALSE(IsBeingAdded(box)) << "only while its first editor runs";
    EXPECT_EQ(undo, std::vector<std::string>{"追加"});
    // The editor's change step made during creation is not kept as a step of its own; only the
    // creator's add caption is recorded.
    EXPECT_EQ(ActionList().Count(), 0u);

    bool cancelled = true;
    EXPECT_TRUE(DesignerList().EditObject(box, cancelled));
    // The first call saw the object being added, the later EditObject call did not, and that later
    // edit leaves one change step.
    EXPECT_EQ(adding, (std::vector<bool>{true, false}));
    EXPECT_EQ(ActionList().Count(), 1u);
    // Leaves the shared action list empty for the tests that follow.
    ActionList().Clear();
}

// Stand-ins for the text class and a descendant of it: boxes with a shadow
// fill offered as the optional colour capability.
class TShadowBox : public TTestBox, public IDOOptionalColorSpec {
    ORVELLA_PERSISTENT(TShadowBox)

public:
    // Shadow starts as colour 0, so the grey the test finds after creation must come from the
    // creation itself.
    TShadowBox() { Shadow.SetColor(0); }
    TColorSpec Shadow;
    const TColorSpec& GetColorSpec() const override { return Shadow; }
    void SetColorSpec(const TColorSpec& colorFill) override { Shadow.Assign(colorFill); }
    bool GetDisabled() const override { return false; }
    void SetDisabled(bool) override {}
    // Answers the optional colour capability from this object and passes every other interface id
    // on to TTestBox.
    void* QueryInterface(const TGuid& iid) override
    {
        if (iid == IDOOptionalColorSpec::IID)
            return Offer<IDOOptionalColorSpec>(this);
        return TTestBox::QueryInterface(iid);
    }
    // Reference counting forwards to TTestBox's methods, so counts taken through the interface and
    // through the object meet in the same place.
    int AddRef() override { return TTestBox::AddRef(); }
    int Release() override { return TTestBox::Release(); }
};

const TClassInfo& TShadowBox::StaticClassInfo()
{
    // Registered under the name "TLOText", so the "TLOText" command makes a TShadowBox.
    static const TClassInfo info = DeclareClass<TShadowBox, TTestBox>("TLOText", {});
    return info;
}

class TShadowDate : public TShadowBox {
    ORVELLA_PERSISTENT(TShadowDate)
};

const TClassInfo& TShadowDate::StaticClassInfo()
{
    static const TClassInfo info = DeclareClass<TShadowDate, TShadowBox>("TShadowDate", {});
    return info;
}

TEST_F(Designers, EveryTextObjectStartsWithAGreyShadowWhateverCommandMadeIt)
{
    // Both classes are unregistered at the end of the test so the names do not stay registered for
    // later tests.
    RegisterClasses({&TShadowDate::StaticClassInfo()});
    // One command with a preparation of its own, one without any entry.
    creator->AddCommand("TLOText", {"", false, false, [](TDrawObject& object, TDrawSite&) {
                                        static_cast<TTestBox&>(object).Box = {0, 0, 20, 20};
                                    }});
    creator->AddCommand("TBoxTool", {"", false, false, nullptr});
    // "TLOText" has a preparation function of its own while "TShadowDate" has no command entry at
    // all; both objects must still get the solid grey shadow, 8421504.
    for (const char* command : {"TLOText", "TShadowDate"}) {
        ASSERT_TRUE(DesignerList().CreateObject(site, command)) << command;
        auto& made = dynamic_cast<TShadowBox&>(site.Objects(site.ObjectCount() - 1));
        EXPECT_EQ(made.Shadow.Color(), 8421504u) << command;
        EXPECT_EQ(made.Shadow.Kind(), TColorSpecKind::cskSolid) << command;
    }
    ASSERT_TRUE(DesignerList().CreateObject(site, "TBoxTool"));
    // The "TBoxTool" command makes a TTestBox, which has no shadow capability to fill.
    EXPECT_EQ(dynamic_cast<TShadowBox*>(&site.Objects(site.ObjectCount() - 1)), nullptr);
    UnRegisterClass(TShadowDate::StaticClassInfo());
    UnRegisterClass(TShadowBox::StaticClassInfo());
}

TEST_F(Designers, ADialogDesignerEditsOnlyItsClass)
{
    int opened = 0;
    // The dialog returns false, which EditObject reports as handled but cancelled; the Fill set
    // inside the dialog stays on the box.
    DesignerList().Register(std::make_shared<TDialogDesigner>(TTestBox::StaticClassInfo(), [&](TDrawObject& object) {
        ++opened;
        static_cast<TTestBox&>(object).Fill = clLime;
        return false;
    }));
    TTestBox box({0, 0, 10, 10});
    bool cancelled = false;
    EXPECT_TRUE(DesignerList().EditObject(box, cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(box.Fill, clLime);

    struct TOther : TDrawObject {
        // TOther reports the base TDrawObject class, so the TTestBox dialog designer does not take
        // it: EditObject returns false and the dialog count stays at one.
        const TClassInfo& ClassInfo() const override { return TDrawObject::StaticClassInfo(); }
        bool HitTest(TPoint) override { return false; }
        TRect GetLogicalBounds() const override { return {}; }
        void ShowHandles() override {}
        void BeginDrag(int) override {}
        void Paint(TCanvas&) override {}
    } other;
    EXPECT_FALSE(DesignerList().EditObject(other, cancelled));
    EXPECT_EQ(opened, 1);
}

// --- utilities --------------------------------------------------------------------

struct CentreCase {
    TRect box;
    TRect want;
};

class KeepCentres : public ::testing::TestWithParam<CentreCase> {};

// Each case moves the box without resizing it until its centre is 10 units inside 0..1000 by
// 0..800: centre -50 becomes 10, a shift of +60 that turns -100..0 into -40..60; centre (0, 0)
// moves by (10, 10).
TEST_P(KeepCentres, KeepsTenUnitsInside)
{
    RegisterTestClasses();
    TTestBox box(GetParam().box);
    TDOList list;
    list.Add(box);
    KeepCentresInside(list, {0, 0, 1000, 800});
    EXPECT_EQ(box.Box, GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Table, KeepCentres, ::testing::Values(
    CentreCase{{100, 100, 200, 200}, {100, 100, 200, 200}},
    CentreCase{{-100, 100, 0, 200}, {-40, 100, 60, 200}},       // centre -50 -> 10
    CentreCase{{950, 790, 1150, 890}, {890, 740, 1090, 840}},  // centre (1050, 840) -> (990, 790)
    CentreCase{{-20, -20, 20, 20}, {-10, -10, 30, 30}}));

TEST(ObjectUtilities, RemapAndPictureSizes)
{
    RegisterTestClasses();
    TTestBox box({100, 100, 300, 200});
    TDOList list;
    list.Add(box);
    // Mapping 1000 x 1000 onto 500 x 2000 halves x and doubles y: 100..300 becomes 50..150 and
    // 100..200 becomes 200..400.
    RemapObjects(list, {0, 0, 1000, 1000}, {0, 0, 500, 2000});
    EXPECT_EQ(box.Box, (TRect{50, 200, 150, 400}));
    // A source area with zero width leaves the boxes as they were.
    RemapObjects(list, {0, 0, 0, 10}, {0, 0, 500, 2000});  // nothing to map from
    EXPECT_EQ(box.Box, (TRect{50, 200, 150, 400}));

    // Each side scales by 254 / 180, so 180 x 360 becomes 254 x 508; a size with a zero side comes
    // back as 30 x 30.
    EXPECT_EQ(GraphicLogicalSize({180, 360}), (TSize{254, 508}));
    EXPECT_EQ(GraphicLogicalSize({1, 0}), (TSize{30, 30}));
}

TEST(ObjectUtilities, AFaceImageShowsTheObjectsInsideTheShape)
{
    RegisterTestClasses();
    TTestBox box({0, 0, 1000, 1000}, 0, clBlue);
    TDOList objects;
    objects.Add(box);
    TFaceImageSource face;
    face.Bounds = {0, 0, 1000, 1000};
    QPainterPath disc;
    disc.addEllipse(0, 0, 1000, 1000);
    face.Shape = disc;
    // The face bounds are square, so the 100 x 50 request gives a 50 x 50 image; the disc's centre
    // shows the blue box and the corner outside the disc stays white.
    const QImage image = RenderFaceImage(face, objects, {100, 50});
    ASSERT_EQ(image.size(), QSize(50, 50));
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    // Rendering leaves the box with no parent.
    EXPECT_EQ(box.Parent(), nullptr);
}

}  // namespace
}  // namespace orvella::test
