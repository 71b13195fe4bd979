#pragma once
// The window of the product information dialog, for the dialog function
// and its tests.

#include "document/product_info.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QTableWidget;

namespace orvella {

class TProductDB;

class TfrmProductInfo : public QDialog {
public:
    TfrmProductInfo(QWidget* parent, TProductDB& database, const TProductInfo& record);

    // The selected product index (0 is the first row).
    int SelectedRow() const { return row_; }
    void SelectRow(int row);
    // The selected record with the edits written back.
    void TakeRecord(TProductInfo& record);

    // The commands, each after its confirmation.
    void AddRecord();
    void CopyRecord();
    void DeleteRecord();
    // Moves the record of row `from` to row `to` (0-based).
    void MoveRecord(int from, int to);
    // "閉じる": the Yes/No/Cancel question; Yes and No close.
    void CloseWithQuestion();

    void reject() override;

private:
    void fill();
    void writeBack();
    void showRecord();
    void headerMoved(int oldVisual, int newVisual);

    TProductDB& database_;
    TProductInfo current_;
    QTableWidget* grid_ = nullptr;
    std::array<QLineEdit*, 10> edits_{};
    int row_ = -1;
    bool filling_ = false;
};

}  // namespace orvella
