#pragma once
// The product information dialog "プロダクト情報の設定": the product
// records of the database in a grid, the selected one in edit boxes, with
// adding, copying, deleting and reordering by dragging a row. Every change
// goes to the database at once.

class QWidget;

namespace orvella {

class TProductDB;
class TProductInfo;

// Opens the dialog with the document's record selected (stored first when
// the database lacks it). Answers mrYes or mrNo, the user's answer to
// "ﾗﾍﾞﾙ上のﾌﾟﾛﾀﾞｸﾄ項目を更新します", with the selected record in `record`.
int EditProductRecords(QWidget* parent, TProductDB& database, TProductInfo& record);

}  // namespace orvella
