#pragma once
// The window "ラベルシートの印刷": copies, the four print options, the
// offset, all or chosen faces on a preview of the paper, the printer; and
// the progress window shown while a job runs, with its cancel button.

#include "print/print_site.h"
#include "print/print_options.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace orvella {

class IPrintDevice;
class TPdfPrintDevice;
class TLabelData;
class TPaperInfo;
class TFacePicker;

class TfrmPrint : public QDialog {
public:
    // adjustDiscSize runs the disc size adjustment of a paper printed
    // straight onto discs; without it the dialog offers no such command.
    TfrmPrint(const TPaperInfo& paper, bool directPrint, QWidget* parent = nullptr,
              std::function<void()> adjustDiscSize = {});

    // Shows each face's design on the face picker, as it prints.
    void ShowDesigns(TLabelData& document);

    // Valid after an accepted dialog.
    TPrintSpec Options() const;
    std::string PrinterName() const;

    // The question asking for the paper the printer should hold.
    static std::string MediaQuestion(const TPaperInfo& paper, const std::string& printer);

private:
    void startPrint();
    // The printer check of a disc paper (the user may change the printer).
    bool checkDiscPrinter();
    bool discMediaSelected();
    void remember();

    const TPaperInfo& paper_;
    bool directPrint_;
    QComboBox* printer_;
    QComboBox* resolution_;
    QSpinBox* copies_;
    QCheckBox* frame_;
    QCheckBox* cutLine_;
    QCheckBox* paperImage_;
    QCheckBox* softEdge_;
    QCheckBox* offsetEnabled_;
    QDoubleSpinBox* top_;
    QDoubleSpinBox* left_;
    QRadioButton* all_;
    QRadioButton* selected_;
    TFacePicker* faces_;
};

// The device a job goes to on the printer: the PDF printer asks for its
// file, a queue is asked what it offers and agreed with when it lacks the
// paper's size. None when the user stepped back.
std::unique_ptr<TPdfPrintDevice> CreatePrintDevice(QWidget* parent, const std::string& printer,
                                                   const TPaperInfo& documentPaper, const TPaperInfo& effectivePaper,
                                                   int32_t copies);

class TfrmPrintProgress : public QDialog, public IPrintProgress {
public:
    explicit TfrmPrintProgress(QWidget* parent = nullptr);
    void SetMax(int32_t steps) override;
    void Step() override;
    void ProcessMessages() override;
    bool Cancelled() const override { return cancelled_; }

    // キャンセル, Esc and the window's close button all ask the job to stop;
    // the print site stops at its next check and drops the job itself.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

}  // namespace orvella
