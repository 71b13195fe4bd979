/*
 * The product records dialog shows every record of the database in a read-only grid, one cell per
 * field's first line, and the selected record in ten edit boxes backed by the copy in current_.
 * Typing reaches the database only through writeBack, which runs first on every row change,
 * command, TakeRecord and close, so switching rows never loses edits. filling_ is raised whenever
 * the code itself sets cells, the selection or header sections, so the grid's own signals don't
 * re-enter SelectRow or MoveRecord. After a command changes the database, fill rebuilds the grid
 * and row_ is set to -1, so the following SelectRow has no old row to write into.
 */
#include "app/product_dialog.h"

#include "app/prepare_form.h"
#include "app/product_dialog_form.h"
#include "document/product_db.h"
#include "frame/message_box.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orvella {

namespace {

// Used both as the grid's column count and as the number of edit boxes; edits_ holds exactly ten.
constexpr int kFieldCount = 10;

// The & marks give each label a mnemonic, and setBuddy in the constructor makes that key move
// focus to the field's edit box.
constexpr const char* kEditCaptions[kFieldCount] = {
    "ﾒｲﾝﾀｲﾄﾙ(&M)", "ｻﾌﾞﾀｲﾄﾙ(&S)", "担当者(&T)",   "ｺﾋﾟｰﾗｲﾄ(&C)",  "ﾊﾞｰｼﾞｮﾝ(&V)",
    "日付(&D)",     "自由項目1(&F)", "自由項目2(&X)", "自由項目3(&Y)", "自由項目4(&Z)",
};

// The first line of field n, or nothing.
std::string firstLine(const TProductInfo& record, std::size_t field)
{
    // A record with fewer items than the field index, or a field with no lines, shows an empty
    // cell or box instead of failing.
    if (field >= record.Items.Count() || record.Items.Items(field).Info.Lines.empty())
        return {};
    // Only the first line of a field is shown or edited; writeBack replaces all its lines with the
    // edited one.
    return record.Items.Items(field).Info.Lines.front();
}

// OK and Cancel over a text that may carry the user's own words, which
// must not be taken for macros.
bool confirmText(const QString& text)
{
    static constexpr TButtonKind kButtons[] = {bkOK, bkCancel};
    // Only OK counts as confirmation; closing the box in any other way declines the command.
    return ShowExpandedMessage(text.toStdString(), kButtons, 0, 1) == mrOk;
}

}  // namespace

TfrmProductInfo::TfrmProductInfo(QWidget* parent, TProductDB& database, const TProductInfo& record)
    : QDialog(parent), database_(database)
{
    setObjectName(QStringLiteral("frmProductInfo"));
    setWindowTitle(QStringLiteral("プロダクト情報の設定"));
    auto* layout = new QVBoxLayout(this);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("grdProducts"));
    grid_->setColumnCount(kFieldCount);
    QStringList headers;
    const auto names = ProductFieldNames();
    for (int i = 0; i < kFieldCount; ++i)
        headers << QString::fromUtf8(names[std::size_t(i)]);
    // The first two columns use these captions in place of the names from ProductFieldNames.
    headers[0] = QStringLiteral("ﾒｲﾝﾀｲﾄﾙ");
    headers[1] = QStringLiteral("ｻﾌﾞﾀｲﾄﾙ");
    grid_->setHorizontalHeaderLabels(headers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells can't be edited, so the edit boxes and writeBack are the only way a value changes.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are dragged by their number.
    grid_->verticalHeader()->setSectionsMovable(true);
    grid_->verticalHeader()->setToolTip(QStringLiteral("行番号をドラッグすると順番を変更します"));
    layout->addWidget(grid_, 1);

    auto* fields = new QGridLayout;
    for (int i = 0; i < kFieldCount; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edtField%1").arg(i + 1));
        auto* label = new QLabel(QString::fromUtf8(kEditCaptions[i]), this);
        label->setBuddy(edit);
        // Two columns of five fields: fields 0-4 go to grid columns 0 and 1, fields 5-9 to columns
        // 2 and 3; field 7, for example, lands in row 2 with its label in column 2 and its box in
        // column 3.
        fields->addWidget(label, i % 5, (i / 5) * 2);
        fields->addWidget(edit, i % 5, (i / 5) * 2 + 1);
        edits_[std::size_t(i)] = edit;
    }
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    layout->addLayout(fields);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        // Without auto-default, Enter in an edit box presses only the Close button, which is made
        // the default below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button("btnAdd", QStringLiteral("追加"), QStringLiteral("新しいﾌﾟﾛﾀﾞｸﾄ情報を追加します")),
            &QPushButton::clicked, this, [this] { AddRecord(); });
    connect(button("btnCopy", QStringLiteral("複写"), QStringLiteral("選択されているﾌﾟﾛﾀﾞｸﾄ情報を末尾に複写します")),
            &QPushButton::clicked, this, [this] { CopyRecord(); });
    connect(button("btnDelete", QStringLiteral("削除"), QStringLiteral("選択されているﾌﾟﾛﾀﾞｸﾄ情報を削除します")),
            &QPushButton::clicked, this, [this] { DeleteRecord(); });
    buttons->addStretch(1);
    QPushButton* close = button("btnClose", QStringLiteral("閉じる"), {});
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] { CloseWithQuestion(); });
    layout->addLayout(buttons);

    // A record the database doesn't yet hold is stored first, then looked up again so that it is
    // the row selected.
    int row = database_.IndexOfProduct(record);
    if (row < 0) {
        database_.Store(record);
        row = database_.IndexOfProduct(record);
    }
    // An empty database gets one new record, so there is always a row to select and edit.
    if (database_.GetProductCount() == 0)
        database_.Store(*NewProductRecord());
    fill();
    // The signal also fires when the code moves the current cell and with -1 when the grid is
    // cleared; filling_, the sign check and the comparison with row_ keep those cases from
    // reselecting.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int currentRow, int, int, int) {
        if (!filling_ && currentRow >= 0 && currentRow != row_)
            SelectRow(currentRow);
    });
    // Visual positions are taken directly as record indexes; fill resets the headers afterwards so
    // visual and logical order agree again.
    connect(grid_->verticalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int oldVisual, int newVisual) { headerMoved(oldVisual, newVisual); });
    // If the record still can't be found, row is -1 and the first row is selected.
    SelectRow(std::max(row, 0));
    setMinimumSize(860, 520);
    PrepareForm(this);
}

void TfrmProductInfo::fill()
{
    filling_ = true;
    QHeaderView* rows = grid_->verticalHeader();
    // A dragged row header goes back to its place; the records moved instead.
    for (int logical = 0; logical < rows->count(); ++logical)
        if (const int visual = rows->visualIndex(logical); visual != logical)
            rows->moveSection(visual, logical);
    const int count = database_.GetProductCount();
    grid_->setRowCount(count);
    // One record object is reused for every row read.
    TProductInfo record;
    for (int row = 0; row < count; ++row) {
        database_.ReadProduct(row, record);
        for (int column = 0; column < kFieldCount; ++column)
            grid_->setItem(row, column, new QTableWidgetItem(QString::fromStdString(firstLine(record, std::size_t(column)))));
    }
    // The moveSection calls above raise sectionMoved while filling_ is true, so headerMoved
    // ignores them.
    filling_ = false;
}

void TfrmProductInfo::SelectRow(int row)
{
    // Saves the edits of the old row before current_ is replaced by the newly selected record.
    writeBack();
    const int count = database_.GetProductCount();
    if (count == 0)
        return;
    // Out-of-range requests are pulled to the nearest row, e.g. 7 in a five-row grid selects row
    // 4.
    row_ = std::clamp(row, 0, count - 1);
    database_.ReadProduct(row_, current_);
    current_.CompleteFields(ProductFieldNames());
    filling_ = true;
    // The current column is kept; it is -1 when no cell is current, hence the max with 0.
    grid_->setCurrentCell(row_, std::max(grid_->currentColumn(), 0));
    grid_->selectRow(row_);
    filling_ = false;
    showRecord();
}

void TfrmProductInfo::showRecord()
{
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        edits_[i]->setText(QString::fromStdString(firstLine(current_, i)));
        edits_[i]->setModified(false);
    }
}

void TfrmProductInfo::writeBack()
{
    if (row_ < 0 || row_ >= database_.GetProductCount())
        return;
    bool changed = false;
    // Fields missing from current_ are never written, even when their edit box was changed.
    for (std::size_t i = 0; i < edits_.size() && i < current_.Items.Count(); ++i) {
        if (!edits_[i]->isModified())
            continue;
        const std::string text = edits_[i]->text().toStdString();
        // A box marked modified but holding the same text as before counts as unchanged and
        // doesn't trigger a store.
        if (text == firstLine(current_, i))
            continue;
        std::vector<std::string>& lines = current_.Items.Items(i).Info.Lines;
        lines.clear();
        // Clearing a box leaves the field with no lines, which firstLine shows as empty.
        if (!text.empty())
            lines.push_back(text);
        edits_[i]->setModified(false);
        changed = true;
    }
    if (!changed)
        return;
    // Only row_'s cells are refreshed after the store, not the whole grid.
    database_.Store(current_);
    filling_ = true;
    for (int column = 0; column < kFieldCount; ++column)
        if (QTableWidgetItem* cell = grid_->item(row_, column))
            cell->setText(QString::fromStdString(firstLine(current_, std::size_t(column))));
    filling_ = false;
}

void TfrmProductInfo::TakeRecord(TProductInfo& record)
{
    // The last typing must reach current_ before it is copied out to the caller.
    writeBack();
    record.Assign(current_);
}

void TfrmProductInfo::AddRecord()
{
    if (!confirmText(QStringLiteral("新しいプロダクト情報を最後尾に追加します。")))
        return;
    writeBack();
    // The last row is selected afterwards as the new record's place.
    database_.Store(*NewProductRecord());
    fill();
    // Edits were already written back above; -1 stops SelectRow from writing current_ into
    // whatever now sits at the old index.
    row_ = -1;
    SelectRow(database_.GetProductCount() - 1);
}

void TfrmProductInfo::CopyRecord()
{
    if (!confirmText(QStringLiteral("選択中のプロダクト情報を最後尾に追加複写します。")))
        return;
    writeBack();
    // The copy has the selected record's fields under its own GUID.
    std::unique_ptr<TProductInfo> copy = NewProductRecord();
    const TGuid own = copy->GUID;
    copy->Assign(current_);
    // Assign also brings the selected record's GUID; restoring the new record's own one keeps the
    // two records distinct.
    copy->GUID = own;
    database_.Store(*copy);
    fill();
    row_ = -1;
    SelectRow(database_.GetProductCount() - 1);
}

void TfrmProductInfo::DeleteRecord()
{
    if (!confirmText(QStringLiteral("このプロダクト情報を削除してよろしいですか？")))
        return;
    // No writeBack here: pending edits of the record being deleted are dropped with it.
    const int row = row_;
    database_.Remove(current_);
    if (database_.GetProductCount() == 0)
        database_.Store(*NewProductRecord());
    fill();
    row_ = -1;
    // Selects the row that took the deleted one's place, or the new last row: deleting row 4 of
    // five leaves four rows and selects row 3.
    SelectRow(std::min(row, database_.GetProductCount() - 1));
}

void TfrmProductInfo::headerMoved(int oldVisual, int newVisual)
{
    if (filling_)
        return;
    MoveRecord(oldVisual, newVisual);
}

void TfrmProductInfo::MoveRecord(int from, int to)
{
    const int count = database_.GetProductCount();
    // A drag to the same place or outside the records changes nothing; fill only puts the dragged
    // header back.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) {
        fill();
        return;
    }
    writeBack();
    const int selected = row_;
    TProductInfo moved;
    database_.ReadProduct(from, moved);
    // The question names the record by its first field, or by its 1-based position when that field
    // is empty.
    const std::string title = firstLine(moved, 0);
    const QString what = title.empty() ? QStringLiteral("%1番目のプロダクト情報").arg(from + 1)
                                       : QStringLiteral("「%1」").arg(QString::fromStdString(title));
    const bool confirmed = confirmText(QStringLiteral("%1を%2番目に移動します。").arg(what).arg(to + 1));
    // The records move as entries of the list, so each keeps its GUID and
    // appears exactly once.
    if (confirmed)
        database_.MoveProduct(from, to);
    // Refilled whether or not the move was confirmed, which restores the header order; when
    // declined the grid shows the records unchanged.
    fill();
    row_ = -1;
    // A confirmed move selects the moved record at its new row; a declined one keeps the previous
    // selection.
    SelectRow(confirmed ? to : selected);
}

void TfrmProductInfo::CloseWithQuestion()
{
    writeBack();
    const int answer = ShowAppMessage("ﾗﾍﾞﾙ上のﾌﾟﾛﾀﾞｸﾄ項目を更新します", {bkYes, bkNo, bkCancel}, 0, 2);
    // Any other answer, including Cancel, leaves the dialog open.
    if (answer == mrYes || answer == mrNo)
        done(answer);
}

// Escape and the window's close button go through the same question instead of closing directly.
void TfrmProductInfo::reject() { CloseWithQuestion(); }

int EditProductRecords(QWidget* parent, TProductDB& database, TProductInfo& record)
{
    TfrmProductInfo dialog(parent, database, record);
    const int answer = dialog.exec();
    // On any other result `record` is left as the caller passed it.
    if (answer == mrYes || answer == mrNo)
        dialog.TakeRecord(record);
    return answer;
}

}  // namespace orvella
