#pragma once
// The printer settings window ("プリンタの設定"): the printer the program
// prints to, its paper and orientation, the vendor settings where a driver
// extension offers them, and the queue's own options behind "プロパティ...".
// Everything is changed on a configuration of the printer and reaches the
// application printer only with OK. Queues that appear or disappear while
// the window is open are noticed.

#include <QDialog>

#include <cstdint>
#include <future>
#include <memory>
#include <utility>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;

namespace orvella {

class IPrinterList;

// The printer the print window starts with; empty until one is chosen.
std::string ApplicationPrinter();
void SetApplicationPrinter(const std::string& name);
// A list of the installed printers with the application printer chosen.
QComboBox* CreatePrinterChoice();

class ImCanonExtDDI;
class ImEpsonEPDI;
class TPaperInfo;
class TPrinterConfiguration;
struct TQueueDescription;

// What the Canon page shows: the choices of the three items and the
// positions of their current values.
struct TCanonData {
    std::vector<std::string> QualityNames, CartridgeNames, MediaNames;
    std::vector<int32_t> QualityValues, CartridgeValues, MediaValues;
    int QualityIndex = -1, CartridgeIndex = -1, MediaIndex = -1;
    friend bool operator==(const TCanonData&, const TCanonData&) = default;
};
TCanonData ReadCanonData(ImCanonExtDDI& canon);

// What the Epson page shows: the media choices, the setting's media and
// the quality levels (position 0: the driver holds detailed settings).
struct TEpsonData {
    std::vector<std::string> MediaNames;
    std::vector<int32_t> MediaValues;
    int MediaIndex = -1;
    int32_t QualityLevels = 0;
    int32_t QualityPosition = 0;
};
TEpsonData ReadEpsonData(ImEpsonEPDI& epson);

// The queue's own options ("プロパティ..."): one list of choices per
// option, each shown in the driver's words; what differs from the queue's
// default goes into the device mode.
class TfrmQueueOptions : public QDialog {
public:
    TfrmQueueOptions(const TQueueDescription& queue, const std::vector<std::pair<std::string, std::string>>& chosen,
                     QWidget* parent = nullptr);
    std::vector<std::pair<std::string, std::string>> Chosen() const;

private:
    const TQueueDescription& queue_;
    std::vector<QComboBox*> lists_;
};

class TfrmPrinterSetup : public QDialog {
public:
    // documentPaper: the paper another chosen printer is set up for.
    explicit TfrmPrinterSetup(QWidget* parent = nullptr, const TPaperInfo* documentPaper = nullptr);
    ~TfrmPrinterSetup() override;

    // The vendor page shown: "Canon", "Epson" or "Other".
    QString VendorPage() const;
    // Reads the printing system's queues again (the window does so by itself
    // every few seconds).
    void RefreshPrinters(const std::vector<std::string>& names);

private:
    void choosePrinter();
    void showPrinter();
    void writePaper();
    void showProperties();
    void pollPrinters();
    void showVendorPage();
    void writeCanonPage();
    void showEpsonPage();
    void writeEpsonPage();

    const TPaperInfo* documentPaper_;
    QComboBox* printer_;
    QLabel* location_;
    QLabel* driver_;
    QComboBox* paper_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    QPushButton* properties_;
    std::vector<std::string> knownPrinters_;
    std::future<std::vector<std::string>> pending_;
    QStackedWidget* vendor_;
    QComboBox* cartridge_;
    QComboBox* media_;
    QComboBox* quality_;
    std::unique_ptr<TPrinterConfiguration> config_;
    QComboBox* epsonMedia_;
    QSlider* epsonQuality_;
    QWidget* epsonSlider_;
    QLabel* epsonDetailed_;
    QLabel* epsonNone_;
    std::unique_ptr<ImCanonExtDDI> canon_;
    std::unique_ptr<ImEpsonEPDI> epson_;
    TCanonData canonData_;
    TEpsonData epsonData_;
};

}  // namespace orvella
