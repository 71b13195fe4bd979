/*
 * Two modal dialogs for the sheet view share one OK/Cancel button box. The name dialog checks the
 * typed name only when the user confirms. A name is refused if it is empty, if Cp932Refusal
 * objects to it, or if it matches any entry of usedNames_ under SameText. The order dialog keeps
 * each sheet's caller-given tag in its list item, so the up and down buttons can reorder rows
 * freely. Order then reads the tags back in the order the rows now show.
 */
#include "app/sheet_dialogs.h"

#include "app/prepare_form.h"
#include "frame/message_box.h"
#include "platform/cp932.h"
#include "platform/text_case.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace orvella {

namespace {

// Wires the box to QDialog::accept and reject. Because accept is virtual, a dialog that overrides
// it, such as TfrmSheetName, runs its own check before closing.
QDialogButtonBox* sheetDialogButtons(QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// The item data role that holds the tag given to AddSheet.
constexpr int kSheetTagRole = Qt::UserRole;

}  // namespace

// --- the sheet name ---------------------------------------------------------------

TfrmSheetName::TfrmSheetName(const QString& name, std::vector<std::string> usedNames, QWidget* parent)
    : QDialog(parent), usedNames_(std::move(usedNames))
{
    setObjectName(QStringLiteral("frmSheetName"));
    setWindowTitle(QStringLiteral("ラベルシート名の設定"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("ラベルシート名(&N):"), this);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMinimumWidth(260);
    label->setBuddy(edName);
    layout->addWidget(label);
    layout->addWidget(edName);
    QDialogButtonBox* buttons = sheetDialogButtons(*this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(edName, &QLineEdit::textChanged, this, [this](const QString& text) { btnOK->setEnabled(!text.isEmpty()); });
    PrepareForm(this);
    // After the window's own texts were expanded: a sheet name is shown as
    // it stands, "$(" and "%" included.
    edName->setText(name);
    edName->selectAll();
    btnOK->setEnabled(!name.isEmpty());
}

QString TfrmSheetName::SheetName() const { return edName->text(); }

// The empty check also covers Enter pressed while OK is disabled. Each refusal returns focus to
// the field and keeps the dialog open, so the user can edit and try again.
void TfrmSheetName::accept()
{
    const std::string name = SheetName().toStdString();
    if (name.empty())
        return;
    // A non-empty refusal text is the message to show. An empty one lets the name through.
    if (const std::string refusal = Cp932Refusal(name); !refusal.empty()) {
        const TButtonKind ok[] = {bkOK};
        ShowExpandedMessage(refusal, ok, 0, 0);
        edName->setFocus();
        return;
    }
    // usedNames_ includes the sheet's current name, so confirming the unchanged name is refused as
    // well.
    for (const std::string& used : usedNames_)
        if (SameText(used, name)) {
            ShowAppMessage("指定されたシート名はすでに存在します", {bkOK}, 0, 0);
            edName->setFocus();
            edName->selectAll();
            return;
        }
    QDialog::accept();
}

// --- the sheet order ----------------------------------------------------------------

TfrmSheetPos::TfrmSheetPos(const QString& title, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSheetPos"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    lbSheets = new QListWidget(this);
    lbSheets->setObjectName(QStringLiteral("lbSheets"));
    lbSheets->setMinimumSize(220, 180);
    body->addWidget(lbSheets, 1);
    auto* side = new QVBoxLayout;
    btnUp = new QPushButton(QStringLiteral("↑"), this);
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnDown = new QPushButton(QStringLiteral("↓"), this);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    for (QPushButton* button : {btnUp, btnDown}) {
        button->setFixedWidth(40);
        side->addWidget(button);
    }
    side->addStretch();
    body->addLayout(side);
    layout->addLayout(body, 1);
    QDialogButtonBox* buttons = sheetDialogButtons(*this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(btnUp, &QPushButton::clicked, this, [this] { exchange(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { exchange(1); });
    connect(lbSheets, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    PrepareForm(this);
    updateButtons();
}

void TfrmSheetPos::AddSheet(const QString& name, int tag)
{
    auto* item = new QListWidgetItem(name, lbSheets);
    item->setData(kSheetTagRole, tag);
    updateButtons();
}

void TfrmSheetPos::SelectEntry(int row)
{
    lbSheets->setCurrentRow(row);
    updateButtons();
}

std::vector<int> TfrmSheetPos::Order() const
{
    std::vector<int> order;
    for (int row = 0; row < lbSheets->count(); ++row)
        order.push_back(lbSheets->item(row)->data(kSheetTagRole).toInt());
    return order;
}

// Moves the current row one step by taking it out and reinserting it. For rows A, B, C with row 1
// current and step -1, B is reinserted at 0, giving B, A, C with row 0 current. Nothing happens
// when no row is current or the step would leave the list.
void TfrmSheetPos::exchange(int step)
{
    const int row = lbSheets->currentRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= lbSheets->count())
        return;
    QListWidgetItem* item = lbSheets->takeItem(row);
    lbSheets->insertItem(other, item);
    lbSheets->setCurrentRow(other);
    updateButtons();
}

// Up is enabled only below the first row, and down only above the last. With three rows and row 2
// current, only up is enabled. With no current row (-1), both are disabled.
void TfrmSheetPos::updateButtons()
{
    const int row = lbSheets->currentRow();
    btnUp->setEnabled(row > 0);
    btnDown->setEnabled(row >= 0 && row + 1 < lbSheets->count());
}

}  // namespace orvella
