#pragma once
// The printer's page offset found with a calibration sheet ("印刷位置の
//調整"): the window prints the sheet for the document's paper, then takes
// how far the printed rulers' 0 lies from the label's edge, right and down,
// and keeps the correction for the printer and the kind of paper (label
// sheet or disc tray); every later job to that printer is moved by it.

#include <QDialog>

#include <string>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace orvella {

class TLabelData;

class TfrmPrinterCalibration : public QDialog {
public:
    TfrmPrinterCalibration(TLabelData& document, QWidget* parent = nullptr);

    // The printed shift in mm as the fields hold it.
    double ShiftRight() const;
    double ShiftDown() const;

private:
    void showStored();
    void printSheet();
    void store();

    TLabelData& document_;
    QComboBox* printer_;
    QLabel* kind_;
    QDoubleSpinBox* right_;
    QDoubleSpinBox* down_;
};

}  // namespace orvella
