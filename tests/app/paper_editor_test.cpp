// The paper editor: its pages' fields and ranges, the name of a new paper,
// the checks of page 1 in their order, the page sequence, the grid page's
// defaults and overlap question, and the faces of the free page.

#include "app/paper_editor.h"
#include "app/paper_editor_pages.h"
#include "../frame/frame_fixture.h"
#include "answered_messages.h"
#include "../paper/paper_fixtures.h"
#include "document/document_classes.h"
#include "document/label_data.h"
#include "document/ld_objects.h"
#include "document/lo_face.h"
#include "document/paper_pattern.h"
#include "drawing/do_list.h"
#include "drawing/draw_object.h"
#include "objects/lo_rect.h"
#include "objects/object_classes.h"
#include "document/paper_site.h"
#include "frame/message_box.h"
#include "paper/papers.h"
#include "paper/program_catalog.h"
#include "platform/cp932.h"
#include "print/printer_form.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <deque>

namespace orvella::test {
namespace {

class PaperEditor : public FrameTest {
protected:
    // Builds a fresh paper catalog for each test: three sample papers with maker records, two
    // forms for the sheet list, and message boxes answered from a queue. "Printable disc" sits in
    // the "Disc" group, which the genre info lists under the direct-print heading.
    PaperEditor()
    {
        auto catalog = std::make_unique<TPapersV2>(dir_.File("papers.ppr"), true, false, true);
        catalog->AddStandardSections();
        TPurposeList purposes;
        SetDefaultPurposes(purposes);
        catalog->SetPurposeList(purposes);
        // The direct-print groups are read once per catalog release.
        static int32_t release = 1000;
        catalog->SetUpdateInfo(++release, 0);
        catalog->WriteGlobalInfo("GenreInfo", {"Grid=CD-R・DVDラベル", "Disc=ダイレクトプリント\\エプソン"});
        catalog->SetCompanyList({"Zeta", "Alpha"});
        catalog->Store(*GridPaper("A4 grid", 2, 5));
        // Maker names live in separate extra-info records keyed by paper name, not in the paper
        // itself.
        storeMaker(*catalog, "A4 grid", "Alpha");
        catalog->Store(*DiscAndTrayPaper("Free two"));
        storeMaker(*catalog, "Free two", "Beta");
        auto disc = GridPaper("Printable disc", 1, 1);
        disc->GroupName = "Disc";
        catalog->Store(*disc);
        storeMaker(*catalog, "Printable disc", "Gamma");
        SetProgramPapers(std::move(catalog));

        // Sizes are in tenths of a millimetre: 2100 × 2970 is A4, which later shows as 210 in the
        // width box.
        forms_.Add(TFormInfo("A4", 9, 2100, 2970));
        forms_.Add(TFormInfo("B5", 13, 1820, 2570));
        messageBoxes_.Install(*frame_);
    }
    // Clears the program-wide catalog so no test sees papers stored by another.
    ~PaperEditor() override { SetProgramPapers(nullptr); }

    static void storeMaker(TPapersV2& catalog, const std::string& paper, const std::string& company)
    {
        TExPaperInfo record;
        record.PaperName = paper;
        record.Company = company;
        catalog.StoreExtraInfo("ExtraInfos", record);
    }

    // Returns the catalog handed to SetProgramPapers in the constructor, including papers a test
    // stores later.
    TPapersV2& catalog() { return ProgramPapers(); }
    const TPaperInfo& paper(const char* name) { return catalog().Papers(catalog().IndexOfName(name)); }

    TPrinterForm forms_;
    AnsweredMessages messageBoxes_;
    // These references bind to members of messageBoxes_, so they must stay declared after it;
    // members are initialised in declaration order.
    std::deque<int>& answers_ = messageBoxes_.answers;
    std::vector<std::string>& messages_ = messageBoxes_.messages;
};

template <class T>
T* field(QWidget& page, const char* name)
{
    // Finds the widget by object name anywhere under the page, so the lookup depends on the names
    // the pages give their fields.
    T* found = page.findChild<T*>(QString::fromLatin1(name));
    // A missing field is only a nonfatal failure and null is still returned, so callers that go on
    // using it check with ASSERT_NE first, as the range test does.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

struct RangeCase {
    // Page 2 has no entry here, so this table checks no field on it.
    int page;  // 1, 3 (grid) or 4 (free)
    const char* name;
    double minimum;
    double maximum;
};

// Each RangeCase from the table below runs as its own test.
class PaperEditorRanges : public PaperEditor, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PaperEditorRanges, FieldsKeepTheirRangeAndStepOneMillimetre)
{
    const RangeCase& c = GetParam();
    TfrmEditPaper10 first(nullptr, paper("A4 grid"), catalog(), true, false, forms_);
    // Later pages are built from page 1's collected state, so page 1 must pass its checks before
    // either of them is made.
    ASSERT_TRUE(first.CollectAndCheck());
    std::unique_ptr<QDialog> later;
    if (c.page == 3)
        later = std::make_unique<TfrmEditPaper30>(nullptr, first.State());
    if (c.page == 4)
        later = std::make_unique<TfrmEditPaper40>(nullptr, first.State());
    // For page 1 the test inspects the first dialog itself; otherwise it inspects the later page.
    QWidget& page = later ? *later : static_cast<QWidget&>(first);
    auto* box = field<QAbstractSpinBox>(page, c.name);
    ASSERT_NE(box, nullptr);
    // Lengths are double spin boxes stepped by whole millimetres; counts such as edtCountX are
    // integer spin boxes, so their bounds are compared after truncation.
    if (auto* length = dynamic_cast<QDoubleSpinBox*>(box)) {
        EXPECT_DOUBLE_EQ(length->minimum(), c.minimum);
        EXPECT_DOUBLE_EQ(length->maximum(), c.maximum);
        EXPECT_DOUBLE_EQ(length->singleStep(), 1.0);
    } else {
        auto* count = dynamic_cast<QSpinBox*>(box);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->minimum(), int(c.minimum));
        EXPECT_EQ(count->maximum(), int(c.maximum));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PaperEditorRanges, ::testing::Values(
    RangeCase{1, "edtWidth", 50, 1000}, RangeCase{1, "edtHeight", 50, 1000},
    RangeCase{3, "edtCountX", 1, 99}, RangeCase{3, "edtCountY", 1, 99},
    RangeCase{3, "edtFaceWidth", 3, 1000}, RangeCase{3, "edtFaceHeight", 3, 1000},
    RangeCase{3, "edtMargin", 0, 1000}, RangeCase{3, "edtLeft", 0, 1000}, RangeCase{3, "edtTop", 0, 1000},
    RangeCase{3, "edtSpaceX", 0, 1000}, RangeCase{3, "edtSpaceY", 0, 1000},
    RangeCase{3, "edtHole", 10, 100}, RangeCase{3, "edtRound", 0, 100},
    RangeCase{4, "edtLeft", 0, 1000}, RangeCase{4, "edtTop", 0, 1000},
    RangeCase{4, "edtFaceWidth", 3, 1000}, RangeCase{4, "edtFaceHeight", 3, 1000},
    RangeCase{4, "edtHole", 10, 100}, RangeCase{4, "edtRound", 0, 100}));

TEST_F(PaperEditor, ANewPaperTakesTheFirstUserPaperNameTheCatalogLacks)
{
    // With no user paper stored, the first number is used; storing that name moves the proposal on
    // to 2.
    EXPECT_EQ(NewUserPaperName(catalog()), "ユーザー用紙1");
    auto mine = GridPaper("ユーザー用紙1", 1, 1);
    catalog().Store(*mine);
    EXPECT_EQ(NewUserPaperName(catalog()), "ユーザー用紙2");
    // Passing true as the fourth argument opens the page for a new paper: the proposed name is
    // filled in and can be edited. Passing false edits the given paper, whose name is shown
    // read-only.
    TfrmEditPaper10 page(nullptr, paper("A4 grid"), catalog(), true, false, forms_);
    EXPECT_EQ(field<QLineEdit>(page, "edtName")->text(), QStringLiteral("ユーザー用紙2"));
    EXPECT_FALSE(field<QLineEdit>(page, "edtName")->isReadOnly());

    TfrmEditPaper10 edit(nullptr, paper("A4 grid"), catalog(), false, false, forms_);
    EXPECT_EQ(field<QLineEdit>(edit, "edtName")->text(), QStringLiteral("A4 grid"));
    EXPECT_TRUE(field<QLineEdit>(edit, "edtName")->isReadOnly());
}

TEST_F(PaperEditor, MakersFollowTheCompanyListThenTheOthersSortedWithoutDirectPrintPapers)
{
    // A paper with no extra-info record makes the unset-maker entry appear at the end of the list.
    catalog().Store(*GridPaper("No maker", 1, 1));
    // Alpha comes from the company list; Zeta is in that list but no paper uses it, and it does
    // not appear. Beta follows among the remaining makers, and Gamma, whose only paper is in the
    // direct-print group, is left out.
    EXPECT_EQ(PaperMakerList(catalog()), (std::vector<std::string>{"Alpha", "Beta", "未設定"}));
    TfrmEditPaper10 page(nullptr, paper("A4 grid"), catalog(), true, false, forms_);
    auto* groups = field<QComboBox>(page, "cmbGroup");
    EXPECT_EQ(groups->findText(QStringLiteral("Disc")), -1) << "direct-print groups are not offered";
    EXPECT_NE(groups->findText(QStringLiteral("Free")), -1);
    EXPECT_EQ(field<QComboBox>(page, "cmbMaker")->currentText(), QStringLiteral("Alpha"));
}

TEST_F(PaperEditor, TheSheetFieldFollowsTheSizeAndSetsIt)
{
    TfrmEditPaper10 page(nullptr, paper("A4 grid"), catalog(), true, false, forms_);
    auto* sheet = field<QComboBox>(page, "cmbSheet");
    auto* width = field<TMillimetreBox>(page, "edtWidth");
    auto* height = field<TMillimetreBox>(page, "edtHeight");
    // Three entries: the two forms added in the fixture plus the entry chosen when the size
    // matches no form.
    EXPECT_EQ(sheet->count(), 3);
    EXPECT_EQ(sheet->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(width->text(), QStringLiteral("210"));
    width->setValue(211);
    // 211 mm matches neither 210 × 297 nor 182 × 257, so the sheet falls back to the other-size
    // entry.
    EXPECT_EQ(sheet->currentText(), QStringLiteral("その他"));
    // Index 1 is B5, the second form added, and choosing it writes that form's size into both
    // boxes.
    sheet->setCurrentIndex(1);
    EXPECT_EQ(width->Length(), 1820);
    EXPECT_EQ(height->Length(), 2570);
}

// Each failure is reported alone and keeps the page open; mending them one
// by one meets the next in the fixed order.
TEST_F(PaperEditor, PageOneChecksInItsOrderAndFinishesWhenAllPass)
{
    TfrmEditPaper10 page(nullptr, paper("A4 grid"), catalog(), true, false, forms_);
    auto* name = field<QLineEdit>(page, "edtName");
    auto* maker = field<QComboBox>(page, "cmbMaker");
    auto* group = field<QComboBox>(page, "cmbGroup");
    // Empties all three fields so that the first Finish fails on the first check.
    name->clear();
    maker->setCurrentText({});
    group->setCurrentText({});
    // Makers and groups go into name lists of code-page text; the paper's
    // name may hold any character.
    const std::vector<std::function<void()>> mends{
        [&] { name->setText(QStringLiteral("A4 grid")); },
        [&] { maker->setCurrentText(QStringLiteral("Müller")); },
        [&] { group->setCurrentText(QStringLiteral("Disc")); },
        [&] { group->setCurrentText(QStringLiteral("Café")); },
        [&] { group->setCurrentText(QStringLiteral("Cards")); },
        [&] { maker->setCurrentText(QStringLiteral("Mine")); },
        [&] { name->setText(QStringLiteral("Café label – 한")); },
    };
    // Each pass calls Finish while one fault remains and then mends it, so the seven mends yield
    // exactly seven messages. Trace: empty name, empty maker, empty group, the direct-print group
    // Disc, é in the group, ü in the maker, and finally the name A4 grid, which is already stored.
    // The uniqueness check therefore runs after every other check.
    for (const auto& mend : mends) {
        page.Finish();
        EXPECT_NE(page.result(), QDialog::Accepted);
        mend();
    }
    // Every fault is now mended, so this Finish adds no message and accepts the dialog.
    page.Finish();
    EXPECT_EQ(messages_, (std::vector<std::string>{"用紙名を入力してください", "メーカー名を入力してください",
                                                   "用紙の用途を入力してください", "この用途名は使用できません",
                                                   Cp932UnencodableMessage(U'é'), Cp932UnencodableMessage(U'ü'),
                                                   "この用紙名は、すでに登録されています"}));
    EXPECT_EQ(page.result(), QDialog::Accepted);
    const TPaperEditState& state = page.State();
    EXPECT_EQ(state.Matrix.PaperName, "Café label – 한");
    // The name is copied to the grid and free layouts and to the extra and image records. The free
    // layout also takes its portrait width from the A4 sheet chosen on the page.
    EXPECT_EQ(state.Free.PaperName, "Café label – 한") << "the other kind follows";
    EXPECT_EQ(state.Free.PortraitWidth, 2100);
    EXPECT_EQ(state.Extra->PaperName, "Café label – 한");
    EXPECT_EQ(state.Extra->Company, "Mine");
    EXPECT_EQ(state.Image->PaperName, "Café label – 한");
}

TEST_F(PaperEditor, EditingAPaperMayKeepItsName)
{
    TfrmEditPaper10 page(nullptr, paper("A4 grid"), catalog(), false, false, forms_);
    // In edit mode, a name equal to the paper's own stored name is not reported as a duplicate.
    page.Finish();
    // The streamed front() is evaluated only when the expectation fails, which means the vector is
    // not empty at that point.
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_EQ(page.result(), QDialog::Accepted);
}

TEST_F(PaperEditor, ThePagesFollowTheLayoutKindAndGoBackToTheLayoutPage)
{
    bool grid = true;
    std::vector<int> shown;
    // The pages consume these results in order, one per page shown.
    std::deque<TPageResult> results{TPageResult::Next, TPageResult::Back, TPageResult::Next, TPageResult::Finish};
    auto show = [&](int page) {
        shown.push_back(page);
        // The second time page 1 is shown, the stub switches the layout kind to free. This checks
        // that the kind is read again after each visit to page 1: 1 Next → 2 (grid), Back → 1,
        // Next → 3 (free), Finish.
        if (page == 1 && shown.size() > 1)
            grid = false;
        const TPageResult result = results.front();
        results.pop_front();
        return result;
    };
    EXPECT_EQ(RunEditorPages(show, [&] { return grid; }), TPageResult::Finish);
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 1, 3}));

    shown.clear();
    results = {TPageResult::Next, TPageResult::Back, TPageResult::Back};
    grid = false;
    // With a free layout, page 1 leads to 3 and back. A Back on page 1 itself leaves the sequence
    // and is returned to the caller.
    EXPECT_EQ(RunEditorPages(show, [&] { return grid; }), TPageResult::Back) << "back on page 1";
    EXPECT_EQ(shown, (std::vector<int>{1, 3, 1}));

    shown.clear();
    results = {TPageResult::Cancel};
    EXPECT_EQ(RunEditorPages(show, [&] { return grid; }), TPageResult::Cancel);
}

TEST_F(PaperEditor, TheGridPageGivesAPaperWithoutFacesItsDefaults)
{
    TfrmEditPaper10 first(nullptr, paper("Free two"), catalog(), true, false, forms_);
    // Free two has no grid faces, so the grid page has to make up its own.
    ASSERT_FALSE(first.State().Grid);
    // The matrix part is given the A4 size by hand, so the defaults below are computed on a 2100 ×
    // 2970 sheet.
    first.State().Matrix.PortraitWidth = 2100;
    first.State().Matrix.PortraitHeight = 2970;
    TfrmEditPaper30 page(nullptr, first.State());
    const TMatrixPaperInfo& grid = page.Paper();
    EXPECT_EQ(grid.FaceCountX, 2);
    EXPECT_EQ(grid.FaceCountY, 3);
    EXPECT_EQ(grid.FaceWidth, 700);
    EXPECT_EQ(grid.FaceHeight, 742);
    EXPECT_EQ(grid.TopOffset, 148);
    // The margins mirror each other. Across the width, 233 + 700 + 700 + 233 leaves 234 between
    // the two columns; down the height, 148 + 3 × 742 + 148 leaves 448 for the two gaps.
    EXPECT_EQ(grid.LeftOffset, 233);
    EXPECT_EQ(grid.BottomMargin, 148);
    EXPECT_EQ(grid.RightMargin, 233);
    EXPECT_EQ(grid.Face.CutCenterWidth, 410);
    EXPECT_EQ(grid.Face.CutCenterHeight, 410);
}

TEST_F(PaperEditor, OverlappingGridFacesAskAndYesFinishes)
{
    TfrmEditPaper10 first(nullptr, paper("A4 grid"), catalog(), false, false, forms_);
    TfrmEditPaper30 page(nullptr, first.State());
    field<QSpinBox>(page, "edtCountX")->setValue(2);
    field<QSpinBox>(page, "edtCountY")->setValue(3);
    // A bleed wider than half the 3 mm gap makes neighbours meet.
    field<TMillimetreBox>(page, "edtMargin")->setValue(2);
    // The first answer, No, keeps the page open; the second check asks again, and Yes lets it
    // finish. Both times the question's text is recorded.
    answers_ = {mrNo, mrYes};
    EXPECT_FALSE(page.CheckFinish());
    EXPECT_TRUE(page.CheckFinish());
    EXPECT_EQ(messages_, (std::vector<std::string>(2, "ラベルが重なっています。よろしいですか？")));

    messages_.clear();
    field<TMillimetreBox>(page, "edtMargin")->setValue(0);
    // 200 mm pushes the faces past the sheet's edge. This is reported without a question, so no
    // queued answer is used and the check fails outright.
    field<TMillimetreBox>(page, "edtLeft")->setValue(200);
    EXPECT_FALSE(page.CheckFinish());
    EXPECT_EQ(messages_, (std::vector<std::string>{"ラベルが用紙からはみ出しています"}));
}

// The input method sends its confirmed text as one commit.
void CommitFromInputMethod(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    // Selecting all text first makes the commit replace the box's text instead of being inserted
    // into it.
    box->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
    // Parses the committed text at once, so the value updates without the box losing focus.
    box->interpretText();
}

TEST_F(PaperEditor, LengthsAndCountsTypedWithTheInputMethodOnMakeThePaper)
{
    TfrmEditPaper10 first(nullptr, paper("A4 grid"), catalog(), false, false, forms_);
    TfrmEditPaper30 page(nullptr, first.State());
    // Full-width digits and point, as the input method sends them, are shown as 12.5 and stored as
    // 125 tenths.
    CommitFromInputMethod(field<TMillimetreBox>(page, "edtLeft"), QStringLiteral("１２．５"));
    CommitFromInputMethod(field<QSpinBox>(page, "edtCountY"), QStringLiteral("３"));
    EXPECT_EQ(field<TMillimetreBox>(page, "edtLeft")->text(), QStringLiteral("12.5"));
    EXPECT_EQ(page.Paper().LeftOffset, 125);
    EXPECT_EQ(page.Paper().FaceCountY, 3);
}

TEST_F(PaperEditor, TheFreePageKeepsAtLeastOneFace)
{
    TfrmEditPaper10 first(nullptr, paper("A4 grid"), catalog(), true, false, forms_);
    ASSERT_TRUE(first.CollectAndCheck());
    TfrmEditPaper40 page(nullptr, first.State());
    // The single new face is centred on A4: 525 + 1575 = 2100 and 1114 + 1856 = 2970.
    ASSERT_EQ(page.Site().FaceCount(), 1) << "a paper without faces gets one";
    EXPECT_EQ(page.Site().Face(0)->FaceInfo().FaceRect, (TRect{525, 1114, 1575, 1856}));

    // Adding a face selects it, so the field change below moves the new face (index 1) and leaves
    // face 0 unchanged: 10 mm becomes 100.
    page.AddFace();
    EXPECT_EQ(page.Site().FaceCount(), 2);
    EXPECT_EQ(page.CurrentFace(), 1);
    field<TMillimetreBox>(page, "edtLeft")->setValue(10);
    EXPECT_EQ(page.Site().Face(1)->FaceInfo().FaceRect.Left, 100);

    // Deleting the selected face selects the one before it. A delete with one face left changes
    // nothing.
    page.DeleteFace();
    EXPECT_EQ(page.Site().FaceCount(), 1);
    EXPECT_EQ(page.CurrentFace(), 0);
    page.DeleteFace();
    EXPECT_EQ(page.Site().FaceCount(), 1) << "the last face stays";
    EXPECT_TRUE(page.CheckFinish());
    // Finishing writes the faces back into the free paper, with the single face kept.
    EXPECT_EQ(page.Paper().GetFaceCount(), 1);
}

TEST_F(PaperEditor, TheFreePageSelectsTheFaceAMessageIsAbout)
{
    TfrmEditPaper10 first(nullptr, paper("Free two"), catalog(), false, false, forms_);
    TfrmEditPaper40 page(nullptr, first.State());
    ASSERT_EQ(page.Site().FaceCount(), 2);
    // Moving the second face down to 10 mm makes it meet the first. The No answer keeps the page
    // open, with face 1 still current.
    page.SelectFace(1);
    field<TMillimetreBox>(page, "edtTop")->setValue(10);
    answers_ = {mrNo};
    EXPECT_FALSE(page.CheckFinish());
    EXPECT_EQ(messages_, (std::vector<std::string>{"ラベルが重なっています。よろしいですか？"}));
    EXPECT_EQ(page.CurrentFace(), 1);

    page.SelectFace(0);
    // 1000 mm places face 0 far past the sheet. The current face after the message is the one the
    // message was about.
    field<TMillimetreBox>(page, "edtLeft")->setValue(1000);
    EXPECT_FALSE(page.CheckFinish());
    EXPECT_EQ(messages_.back(), "ラベルが用紙からはみ出しています");
    EXPECT_EQ(page.CurrentFace(), 0);
}

// A label document's faces become the paper's pattern, face by face, out
// of the user's reach.
TEST_F(PaperEditor, ADocumentsFacesBecomeThePatternOfTheSameFaces)
{
    // Documents and drawing objects are read and written through these class registrations, so
    // they are made before the save.
    RegisterDocumentClasses();
    RegisterObjectClasses();
    const std::string file = dir_.File("pattern.ovd");
    {
        TLabelData document;
        document.SetPaper(*GridPaper("Two", 2, 1));
        document.SetSeparatelyDesign(true);
        // Face 0 gets one rectangle and face 1 two, with different widths, so each face's object
        // count shows its own objects were kept.
        for (int face = 0; face < 2; ++face) {
            std::vector<std::unique_ptr<TLORect>> rects;
            TDOList topFirst;
            for (int i = 0; i <= face; ++i) {
                rects.push_back(std::make_unique<TLORect>());
                rects.back()->SetBoundsRect({10, 10, 100 + 10 * i, 100});
                topFirst.Add(*rects.back());
            }
            document.SaveFaceObjects(face, topFirst);
        }
        document.SaveToFile(file);
    }
    TImagePaperInfo image;
    // Five stale entries beforehand show that loading replaces the list and does not overwrite it
    // in place.
    image.FaceObjects.resize(5);
    LoadPatternFromDocument(file, image);
    EXPECT_TRUE(image.SeparatelyDesign);
    EXPECT_EQ(image.LabelCount, 2);
    ASSERT_EQ(image.FaceObjects.size(), 2u) << "the record was emptied first";
    for (int face = 0; face < 2; ++face) {
        // Each face's objects come back as bytes and are read again to inspect the layer and
        // selectability the loader gave them.
        const auto objects = ReadFaceObjects(image.FaceObjects[std::size_t(face)].Bytes);
        ASSERT_EQ(objects.size(), std::size_t(face + 1)) << face;
        for (const auto& object : objects) {
            EXPECT_EQ(object->LayerGroup(), kPaperPatternLayerGroup);
            EXPECT_FALSE(object->Selectable());
        }
    }
}

}  // namespace
}  // namespace orvella::test
