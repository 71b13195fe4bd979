// The product information dialog over a database: the document's record
// on opening, edits written back on leaving a row, adding, copying,
// deleting, moving rows, and the closing question.

#include "app/product_dialog.h"
#include "app/product_dialog_form.h"
#include "../frame/frame_fixture.h"
#include "answered_messages.h"
#include "document/product_db.h"
#include "document/product_info.h"
#include "frame/message_box.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

namespace orvella::test {
namespace {

// Fixture: a product database in the test directory holding five records, plus a recorder
// installed on the frame that keeps each message the dialogs show in messages_ and takes their
// answers from answers_.
class ProductDialog : public FrameTest {
protected:
    ProductDialog()
    {
        db_.Load(dir_.File("orvella.cdb"));
        // Each record is titled by the first line of its first item, "1" to "5". guids_ keeps
        // their GUIDs in row order so that the tests can follow a record's identity through copies
        // and moves.
        for (const char* title : {"1", "2", "3", "4", "5"}) {
            auto record = NewProductRecord();
            record->Items.Items(0).Info.Lines = {title};
            guids_.push_back(record->GUID);
            db_.Store(*record);
        }
        messageBoxes_.Install(*frame_);
    }

    // Reads every row back from the database in order, using an empty string where the first item
    // has no line, as after an emptied box or for a blank record.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> list;
        TProductInfo record;
        for (int i = 0; i < db_.GetProductCount(); ++i) {
            db_.ReadProduct(i, record);
            const auto& lines = record.Items.Items(0).Info.Lines;
            list.push_back(lines.empty() ? std::string() : lines.front());
        }
        return list;
    }
    TGuid guidAt(int row) const
    {
        TProductInfo record;
        db_.ReadProduct(row, record);
        return record.GUID;
    }
    // A fresh copy read from the database, so it shows only what the dialog has already written
    // back.
    std::unique_ptr<TProductInfo> product(int row) const
    {
        auto record = std::make_unique<TProductInfo>();
        db_.ReadProduct(row, *record);
        return record;
    }
    // What a user typing into the field of the dialog does.
    static void type(TfrmProductInfo& dialog, int field, const QString& text)
    {
        // Field N edits item N-1 of the record: field 1 is the title (item 0) and field 3 is item
        // 2, as the tests below check.
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtField%1").arg(field));
        ASSERT_NE(edit, nullptr);
        // QLineEdit::setText clears the modified flag, so the flag is set again afterwards to look
        // like typing.
        edit->setText(text);
        edit->setModified(true);
    }

    TProductDB db_;
    std::vector<TGuid> guids_;
    AnsweredMessages messageBoxes_;
    // These references point into messageBoxes_, which must be declared before them so that it
    // exists when they are bound.
    std::deque<int>& answers_ = messageBoxes_.answers;
    std::vector<std::string>& messages_ = messageBoxes_.messages;
};

TEST_F(ProductDialog, TheDocumentsRecordIsStoredWhenMissingAndSelected)
{
    // A new record is not in the five-row database. Opening on it stores it as row 5, and row 5 is
    // selected.
    auto own = NewProductRecord();
    own->Items.Items(0).Info.Lines = {"Own"};
    TfrmProductInfo dialog(nullptr, db_, *own);
    EXPECT_EQ(db_.GetProductCount(), 6);
    EXPECT_EQ(dialog.SelectedRow(), 5);
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("grdProducts"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("ﾒｲﾝﾀｲﾄﾙ"));
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("担当者"));
    EXPECT_EQ(grid->item(5, 0)->text(), QStringLiteral("Own"));

    // Opening on a record read from row 2 finds it by its identity and does not store it again.
    TfrmProductInfo again(nullptr, db_, *product(2));
    EXPECT_EQ(db_.GetProductCount(), 6) << "a known record is not stored twice";
    EXPECT_EQ(again.SelectedRow(), 2);
}

TEST_F(ProductDialog, ChangedFieldsAreStoredWhenAnotherRowIsSelected)
{
    TfrmProductInfo dialog(nullptr, db_, *product(0));
    // Field 1 becomes the title line "First", and the emptied field 3 leaves item 2 with no lines.
    // Both are written only when another row is selected.
    type(dialog, 1, QStringLiteral("First"));
    type(dialog, 3, QString());
    dialog.SelectRow(1);
    auto first = product(0);
    EXPECT_EQ(first->Items.Items(0).Info.Lines, std::vector<std::string>{"First"});
    EXPECT_TRUE(first->Items.Items(2).Info.Lines.empty()) << "an empty box stores no line";
    EXPECT_EQ(first->GUID, guids_[0]);
    EXPECT_EQ(dialog.findChild<QTableWidget*>()->item(0, 0)->text(), QStringLiteral("First"));
}

TEST_F(ProductDialog, AddAndCopyAppendAndDeleteKeepsOneRecord)
{
    TfrmProductInfo dialog(nullptr, db_, *product(1));
    dialog.AddRecord();
    EXPECT_EQ(db_.GetProductCount(), 6);
    EXPECT_EQ(dialog.SelectedRow(), 5);

    // Row 1 is titled "2", so its copy appears at row 6 with that title and a new GUID.
    dialog.SelectRow(1);
    dialog.CopyRecord();
    ASSERT_EQ(db_.GetProductCount(), 7);
    EXPECT_EQ(dialog.SelectedRow(), 6);
    EXPECT_EQ(titles().back(), "2");
    EXPECT_NE(guidAt(6), guids_[1]) << "the copy has its own GUID";

    // Only the first delete question is answered Cancel. The delete after it removes the copy at
    // row 6, and the selection moves to row 5, the new last row.
    answers_ = {mrCancel};
    dialog.DeleteRecord();
    EXPECT_EQ(db_.GetProductCount(), 7) << "cancelled";
    dialog.DeleteRecord();
    EXPECT_EQ(db_.GetProductCount(), 6);
    EXPECT_EQ(dialog.SelectedRow(), 5) << "the last row once the row is gone";
    // Deleting down to one record and then once more leaves a single empty record instead of an
    // empty database.
    while (db_.GetProductCount() > 1)
        dialog.DeleteRecord();
    dialog.DeleteRecord();
    EXPECT_EQ(db_.GetProductCount(), 1) << "an empty record takes the last one's place";
    EXPECT_EQ(titles(), std::vector<std::string>{""});
    // The questions come in order: add, copy, delete.
    EXPECT_EQ(messages_.front(), "新しいプロダクト情報を最後尾に追加します。");
    EXPECT_EQ(messages_[1], "選択中のプロダクト情報を最後尾に追加複写します。");
    EXPECT_EQ(messages_[2], "このプロダクト情報を削除してよろしいですか？");
}

// The order was rebuilt by appending new records, which gave the moved ones
// new GUIDs; the rows now move as entries and keep theirs.
TEST_F(ProductDialog, DraggingRowThreeToRowOneGivesThreeOneTwoFourFive)
{
    TfrmProductInfo dialog(nullptr, db_, *product(0));
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("grdProducts"));
    // Moving header section 2 to position 0 is the drag of row three to the top. The dialog asks
    // once, then reorders the database entries so that each GUID stays with its record.
    grid->verticalHeader()->moveSection(2, 0);
    EXPECT_EQ(messages_, std::vector<std::string>{"「3」を1番目に移動します。"});
    EXPECT_EQ(titles(), (std::vector<std::string>{"3", "1", "2", "4", "5"}));
    const std::vector<TGuid> want{guids_[2], guids_[0], guids_[1], guids_[3], guids_[4]};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(guidAt(row), want[std::size_t(row)]) << row;
    EXPECT_EQ(dialog.SelectedRow(), 0);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(grid->verticalHeader()->visualIndex(0), 0) << "the header shows the rows in order again";

    // Row 3 holds title "4". Its emptied title is written back even though the move question is
    // cancelled.
    dialog.SelectRow(3);
    type(dialog, 1, QString());
    answers_ = {mrCancel};
    dialog.MoveRecord(3, 4);
    EXPECT_EQ(messages_.back(), "4番目のプロダクト情報を5番目に移動します。");
    EXPECT_EQ(titles(), (std::vector<std::string>{"3", "1", "2", "", "5"})) << "the edit is kept, the move is not";
}

TEST_F(ProductDialog, ClosingAsksAndCancelKeepsTheDialogOpen)
{
    auto record = product(3);
    answers_ = {mrCancel, mrYes};
    int closes = 0;
    // A std::function that names itself, so it can reschedule itself every 10 ms until the modal
    // dialog is up, and again while Cancel keeps the dialog open.
    std::function<void()> closeWhenShown = [&] {
        auto* dialog = dynamic_cast<TfrmProductInfo*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, closeWhenShown);
            return;
        }
        type(*dialog, 2, QStringLiteral("Sub"));
        ++closes;
        dialog->reject();
        if (dialog->isVisible())
            QTimer::singleShot(10, closeWhenShown);
    };
    QTimer::singleShot(0, closeWhenShown);
    // The first close is answered Cancel and the second Yes. The Yes comes back as the result, and
    // the edit of field 2 (item 1) reaches both the caller's record and the database.
    EXPECT_EQ(EditProductRecords(nullptr, db_, *record), mrYes);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(messages_, std::vector<std::string>(2, "ﾗﾍﾞﾙ上のﾌﾟﾛﾀﾞｸﾄ項目を更新します"));
    EXPECT_EQ(record->GUID, guids_[3]);
    EXPECT_EQ(record->Items.Items(1).Info.Lines, std::vector<std::string>{"Sub"});
    EXPECT_EQ(product(3)->Items.Items(1).Info.Lines, std::vector<std::string>{"Sub"});
}

}  // namespace
}  // namespace orvella::test
