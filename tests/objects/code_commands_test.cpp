/*
 * Checks how a designer command creates JAN codes, QR codes and alpha masks through a property
 * dialog. The dialog opens first; on confirmation the object is placed on the site at once as a
 * single add step in the undo list. A cancelled dialog leaves nothing, and a position typed in the
 * dialog is kept. Without a typed position the object is centred in the site, or, when a placement
 * ring is set, put on the ring so that successive objects do not overlap. DesignerList, ActionList
 * and GhostList are shared, so each test clears what it added.
 */
#include "drawing/action_list.h"
#include "drawing/designer.h"
#include "drawing/do_interfaces.h"
#include "drawing/draw_site.h"
#include "drawing/ghost_list.h"
#include "graphics/rect_utils.h"
#include "objects/lo_alpha_mask.h"
#include "objects/lo_jan_code.h"
#include "objects/lo_qr_code.h"
#include "objects/object_classes.h"

#include <gtest/gtest.h>

#include <string>

namespace orvella {
namespace {

class CodeCommands : public ::testing::Test {
protected:
    CodeCommands()
    {
        RegisterObjectClasses();
        // At 254 units per inch one logical unit is 0.1 mm, so the 30 x 20 mm mask checked later
        // measures 300 x 200 units.
        site.Scaler().SetUnitDPI(254);
        // A 1000 x 800 site has its centre at (500, 400), where untyped objects are expected to
        // land.
        site.SetLogWidth(1000);
        site.SetLogHeight(800);
    }
    ~CodeCommands() override
    {
        // Designers registered by a test stay in the shared list unless they are cleared here; the
        // object classes are then registered again for the next test.
        DesignerList().Clear();
        RegisterObjectClasses();
    }

    // A property dialog for the class that answers as told and notes what
    // it was shown.
    void dialogFor(const TClassInfo& objectClass, bool confirms)
    {
        DesignerList().Register(std::make_shared<TDialogDesigner>(objectClass, [this, confirms](TDrawObject& object) {
            shown.push_back(object.ClassName());
            return confirms;
        }));
    }

    TDrawSite site;
    std::vector<std::string> shown;
};

TEST_F(CodeCommands, CaptionsOpenTheDialogFirstThenPlaceTheCodeAtOnceAsOneAddStep)
{
    dialogFor(TLOJANCode::StaticClassInfo(), true);
    dialogFor(TLOQRStd::StaticClassInfo(), true);
    // Clearing first means the count of two checks only the adds these two commands make.
    ActionList().Clear();
    ASSERT_TRUE(DesignerList().CreateObject(site, "JANコード(&J)..."));
    ASSERT_TRUE(DesignerList().CreateObject(site, "QRコード(&Q)..."));
    EXPECT_EQ(shown, (std::vector<std::string>{"TLOJANCode", "TLOQRStd"}));

    // Both stay, shown: no drag is awaited, and the second command does not
    // give the first up.
    ASSERT_EQ(site.ObjectCount(), 2u);
    TDrawObject& jan = site.Objects(0);
    TDrawObject& qr = site.Objects(1);
    EXPECT_NE(dynamic_cast<TLOJANCode*>(&jan), nullptr);
    EXPECT_NE(dynamic_cast<TLOQRStd*>(&qr), nullptr);
    EXPECT_TRUE(jan.Visible());
    EXPECT_TRUE(qr.Visible());
    EXPECT_FALSE(jan.Selected());
    // Only the object created last is selected.
    EXPECT_TRUE(qr.Selected());
    EXPECT_TRUE(GhostList().Empty());
    ASSERT_EQ(ActionList().Count(), 2u);
    EXPECT_EQ(ActionList().UndoCaption(), "追加");

    // Placed on the site: centred where the site is seen.
    const TRect placed = Supports<IDOEncloseBounds>(&qr)->GetLogicalBounds();
    // A tolerance of 2 units allows for rounding when the object's size is halved around the
    // centre.
    EXPECT_NEAR((placed.Left + placed.Right) / 2, 500, 2);
    EXPECT_NEAR((placed.Top + placed.Bottom) / 2, 400, 2);
    ActionList().Clear();
}

TEST_F(CodeCommands, APositionTypedInTheDialogStands)
{
    DesignerList().Register(std::make_shared<TDialogDesigner>(TLOQRStd::StaticClassInfo(), [](TDrawObject& object) {
        const TIntfRef<IDOPosition> position = Supports<IDOPosition>(&object);
        position->SetLeft(123);
        position->SetTop(45);
        // NoteTypedPosition marks the values set in the dialog, so placement keeps (123, 45)
        // instead of moving the code to the centre.
        NoteTypedPosition(object);
        return true;
    }));
    ASSERT_TRUE(DesignerList().CreateObject(site, "TLOQRStd"));
    ASSERT_EQ(site.ObjectCount(), 1u);
    const TRect placed = Supports<IDOEncloseBounds>(&site.Objects(0))->GetLogicalBounds();
    EXPECT_EQ(placed.Left, 123);
    EXPECT_EQ(placed.Top, 45);
    ActionList().Clear();
}

TEST_F(CodeCommands, ACancelledDialogLeavesNoObject)
{
    dialogFor(TLOQRStd::StaticClassInfo(), false);
    // The dialog is still shown once, but CreateObject reports false and adds nothing to the site.
    EXPECT_FALSE(DesignerList().CreateObject(site, "TLOQRStd"));
    EXPECT_EQ(shown, std::vector<std::string>{"TLOQRStd"});
    EXPECT_EQ(site.ObjectCount(), 0u);
}

TEST_F(CodeCommands, AMaskMadeThroughItsDialogHasASizeToBeSeenBy)
{
    dialogFor(TLOAlphaMask::StaticClassInfo(), true);
    ASSERT_TRUE(DesignerList().CreateObject(site, "TLOAlphaMask"));
    ASSERT_EQ(site.ObjectCount(), 1u);
    // Without a picture yet, the 30 x 20 mm a mask off a site fits to.
    const TRect placed = Supports<IDOEncloseBounds>(&site.Objects(0))->GetLogicalBounds();
    EXPECT_EQ(placed.Right - placed.Left, 300);
    EXPECT_EQ(placed.Bottom - placed.Top, 200);
    EXPECT_EQ((placed.Left + placed.Right) / 2, 500);
    ActionList().Clear();
}

TEST_F(CodeCommands, CodesMadeOneAfterAnotherOnADiscDoNotStack)
{
    dialogFor(TLOQRStd::StaticClassInfo(), true);
    site.SetLogWidth(1200);
    site.SetLogHeight(1200);
    // The checks below read 205 as the radius of the hole around (600, 600): the first code must
    // end above y = 395, and the second must start below y = 805.
    site.SetPlacementRing(TDrawSite::TPlacementRing{{600, 600}, 205, 600});
    ASSERT_TRUE(DesignerList().CreateObject(site, "TLOQRStd"));
    ASSERT_TRUE(DesignerList().CreateObject(site, "TLOQRStd"));
    ASSERT_EQ(site.ObjectCount(), 2u);
    const TRect first = Supports<IDOEncloseBounds>(&site.Objects(0))->GetLogicalBounds();
    const TRect second = Supports<IDOEncloseBounds>(&site.Objects(1))->GetLogicalBounds();
    EXPECT_TRUE(IntersectRect(first, second).IsEmpty());
    // Both on the ring: above the hole, then below it.
    EXPECT_LT(first.Bottom, 600 - 205);
    EXPECT_GT(second.Top, 600 + 205);
    ActionList().Clear();
}

}  // namespace
}  // namespace orvella
