/*
 * Keeps the shared application printer and runs the printer setup window. TfrmPrinterSetup holds
 * one TPrinterConfiguration for the printer shown. Choosing a printer rebuilds that configuration
 * for the document's paper. Paper, orientation and vendor controls write into its device mode, and
 * showPrinter then rebuilds the widgets and the Canon or Epson helper from it. OK keeps the queue
 * options under the printer's name and calls ApplyToPrinter. A timer asks CUPS for destinations on
 * a worker thread and refills the list only when the names change. TfrmQueueOptions shows one list
 * per queue option and returns only choices that differ from each option's default.
 */
#include "app/printer_setup.h"

#include "app/prepare_form.h"
#include "print/canon_ext_ddi.h"
#include "paper/paper_info.h"
#include "print/paper_print_setting.h"
#include "print/epson_epdi.h"
#include "print/printer_configuration.h"
#include "print/printer_selection.h"
#include "print/printer_store.h"
#include "print/system_printers.h"

#include <QComboBox>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <map>

namespace orvella {

std::string ApplicationPrinter() { return ApplicationPrinterObject().Device; }
void SetApplicationPrinter(const std::string& name)
{
    TApplicationPrinter& printer = ApplicationPrinterObject();
    // Choosing the same printer again returns here, so the current device mode and any changes to
    // it survive.
    if (printer.Device == name)
        return;
    // Another printer's device mode means nothing to this one: it starts
    // from its own defaults, with the options the user kept for it.
    printer.Device = name;
    printer.Driver.clear();
    printer.DeviceMode.LoadFromHandle(std::nullopt);
    printer.DeviceMode.SetDeviceName(name);
    // The PDF printer has no CUPS queue, so no queue options are kept for it.
    if (name != kPdfPrinterName)
        printer.DeviceMode.SetQueueOptions(StoredQueueOptions(name));
}

QComboBox* CreatePrinterChoice()
{
    auto* choice = new QComboBox;
    const TSystemPrinterList printers;
    for (const std::string& name : printers.Names())
        choice->addItem(QString::fromStdString(name));
    // ValidateApplicationPrinter runs before the name is read. If the name is not among the items,
    // the combo keeps its first item.
    ValidateApplicationPrinter(printers, CupsPrinterQuery());
    choice->setCurrentText(QString::fromStdString(ApplicationPrinter()));
    return choice;
}

namespace {

// Splits on CRLF only. A trailing CRLF adds no empty line, "a\r\n\r\nb" gives "a", "", "b", and an
// empty text gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

int IndexOf(const std::vector<int32_t>& values, int32_t value)
{
    const auto found = std::find(values.begin(), values.end(), value);
    // A missing value gives -1, which setCurrentIndex takes as no selection.
    return found == values.end() ? -1 : int(found - values.begin());
}

// Refills a list only when its texts changed, so that an open list keeps its place.
void ShowChoices(QComboBox* box, const std::vector<std::string>& names, int index)
{
    QStringList texts;
    for (const std::string& name : names)
        texts << QString::fromStdString(name);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    if (shown != texts) {
        box->clear();
        box->addItems(texts);
    }
    // The index is set even when the texts were unchanged and the list was not refilled.
    box->setCurrentIndex(index);
}

}  // namespace

// Values and names come from separate calls and are paired by position: name i stands for value i.
// The quality index is found by searching for the current value, while the other two indexes come
// from the extension itself.
TCanonData ReadCanonData(ImCanonExtDDI& canon)
{
    TCanonData data;
    data.QualityValues = canon.GetQualityValues();
    data.CartridgeValues = canon.GetItemValues(canon::kCartridge);
    data.MediaValues = canon.GetItemValues(canon::kMediaType);
    data.QualityNames = Lines(canon.GetQualityNames());
    data.CartridgeNames = Lines(canon.GetItemNames(canon::kCartridge));
    data.MediaNames = Lines(canon.GetItemNames(canon::kMediaType));
    data.QualityIndex = IndexOf(data.QualityValues, canon.GetItemValue(canon::kQuality));
    data.CartridgeIndex = canon.IndexOfItemValue(canon::kCartridge);
    data.MediaIndex = canon.IndexOfItemValue(canon::kMediaType);
    return data;
}

TEpsonData ReadEpsonData(ImEpsonEPDI& epson)
{
    TEpsonData data;
    epson.Reopen();
    data.MediaValues = epson.GetMediaRange();
    for (const int32_t media : data.MediaValues)
        data.MediaNames.push_back(epson.GetMediaName(media));
    const TEpsonQuality setting = epson.GetQualitySetting();
    data.MediaIndex = IndexOf(data.MediaValues, setting.Media);
    data.QualityLevels = epson.GetQualityLevelCount();
    // Any mode other than 1 gives position 0, which showEpsonPage shows as detailed settings
    // instead of the slider.
    data.QualityPosition = setting.Mode == 1 ? setting.Level : 0;
    return data;
}



// Gives "Canon", "Epson" or "Other", the object names set on the three stacked pages.
QString TfrmPrinterSetup::VendorPage() const { return vendor_->currentWidget()->objectName(); }

namespace {

// A page upright or turned, with a letter on it, for the orientation choice.
QIcon orientationIcon(bool landscape)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel origins put the 1-pixel pen on pixel centres, so edges stay sharp. The 17 by
    // 27 page is centred in 32 pixels: 7.5 + 17 + 7.5 = 32.
    const QRectF page = landscape ? QRectF(2.5, 7.5, 27, 17) : QRectF(7.5, 2.5, 17, 27);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(page);
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(page, Qt::AlignCenter, QStringLiteral("A"));
    return QIcon(picture);
}

// The first tick only starts a query. Its result is read on a later tick, so a list change shows
// at least one interval late.
constexpr int kPrinterPollMs = 3000;

}  // namespace

TfrmPrinterSetup::TfrmPrinterSetup(QWidget* parent, const TPaperInfo* documentPaper)
    : QDialog(parent), documentPaper_(documentPaper)
{
    setWindowTitle(QStringLiteral("プリンタの設定"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    printer_ = new QComboBox;
    location_ = new QLabel;
    driver_ = new QLabel;
    form->addRow(QStringLiteral("プリンタ名(&N):"), printer_);
    form->addRow(QStringLiteral("場所:"), location_);
    form->addRow(QStringLiteral("ドライバ:"), driver_);
    paper_ = new QComboBox;
    paper_->setMinimumWidth(260);
    form->addRow(QStringLiteral("用紙(&Z):"), paper_);
    auto* orientation = new QWidget;
    auto* orientationRow = new QHBoxLayout(orientation);
    orientationRow->setContentsMargins(0, 0, 0, 0);
    portrait_ = new QRadioButton(QStringLiteral("縦"));
    landscape_ = new QRadioButton(QStringLiteral("横"));
    portrait_->setIcon(orientationIcon(false));
    landscape_->setIcon(orientationIcon(true));
    portrait_->setIconSize(QSize(32, 32));
    landscape_->setIconSize(QSize(32, 32));
    orientationRow->addWidget(portrait_);
    orientationRow->addWidget(landscape_);
    orientationRow->addStretch();
    form->addRow(QStringLiteral("印刷の向き:"), orientation);
    layout->addLayout(form);

    // Pages are added in the order Canon, Epson, Other. writePaper and showVendorPage rely on
    // these indexes 0, 1 and 2.
    auto* box = new QGroupBox(QStringLiteral("Orvella印刷設定"));
    auto* boxLayout = new QVBoxLayout(box);
    vendor_ = new QStackedWidget;
    auto* canonPage = new QWidget;
    canonPage->setObjectName(QStringLiteral("Canon"));
    auto* canonForm = new QFormLayout(canonPage);
    cartridge_ = new QComboBox;
    media_ = new QComboBox;
    quality_ = new QComboBox;
    canonForm->addRow(QStringLiteral("カートリッジ:"), cartridge_);
    canonForm->addRow(QStringLiteral("用紙種類:"), media_);
    canonForm->addRow(QStringLiteral("印字品質:"), quality_);
    for (QComboBox* list : {cartridge_, media_, quality_})
        connect(list, &QComboBox::activated, this, [this] { writeCanonPage(); });
    auto* epsonPage = new QWidget;
    epsonPage->setObjectName(QStringLiteral("Epson"));
    auto* epsonForm = new QFormLayout(epsonPage);
    epsonMedia_ = new QComboBox;
    epsonForm->addRow(QStringLiteral("用紙種類:"), epsonMedia_);
    epsonSlider_ = new QWidget;
    auto* sliderRow = new QHBoxLayout(epsonSlider_);
    sliderRow->setContentsMargins(0, 0, 0, 0);
    epsonQuality_ = new QSlider(Qt::Horizontal);
    epsonQuality_->setObjectName(QStringLiteral("quality"));
    sliderRow->addWidget(new QLabel(QStringLiteral("きれい")));
    sliderRow->addWidget(epsonQuality_);
    sliderRow->addWidget(new QLabel(QStringLiteral("はやい")));
    epsonForm->addRow(QStringLiteral("印字品質:"), epsonSlider_);
    epsonDetailed_ = new QLabel;
    epsonDetailed_->setWordWrap(true);
    epsonNone_ = new QLabel(QStringLiteral("この用紙種類には選択できる推奨設定がありません"));
    epsonForm->addRow(epsonDetailed_);
    epsonForm->addRow(epsonNone_);
    connect(epsonMedia_, &QComboBox::activated, this, [this] { writeEpsonPage(); });
    connect(epsonQuality_, &QSlider::sliderReleased, this, [this] { writeEpsonPage(); });
    auto* otherPage = new QLabel(QStringLiteral(
        "このプリンタではOrvella印刷設定をご使用になれません。プロパティボタンを押して設定変更をしてください。"));
    otherPage->setObjectName(QStringLiteral("Other"));
    otherPage->setWordWrap(true);
    vendor_->addWidget(canonPage);
    vendor_->addWidget(epsonPage);
    vendor_->addWidget(otherPage);
    boxLayout->addWidget(vendor_);
    layout->addWidget(box);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    properties_ = buttons->addButton(QStringLiteral("プロパティ..."), QDialogButtonBox::ActionRole);
    connect(properties_, &QPushButton::clicked, this, [this] { showProperties(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // When the printer could not be configured, OK only closes the window.
        if (config_) {
            // The queue options chosen stay with the printer for later runs.
            if (config_->GetDeviceName() != kPdfPrinterName)
                StoreQueueOptions(config_->GetDeviceName(), config_->GetDeviceMode().QueueOptions());
            config_->ApplyToPrinter();
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The list sorted by name; the application printer chosen, else the first.
    const TSystemPrinterList printers;
    ValidateApplicationPrinter(printers, CupsPrinterQuery());
    knownPrinters_ = printers.Names();
    std::vector<std::string> sorted = knownPrinters_;
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& name : sorted)
        printer_->addItem(QString::fromStdString(name));
    // This runs before currentTextChanged is connected, so opening the window does not trigger
    // choosePrinter and its paper setup.
    printer_->setCurrentText(QString::fromStdString(ApplicationPrinter()));
    // The application printer comes with its settings as they are.
    try {
        config_ = std::make_unique<TPrinterConfiguration>(printer_->currentText().toStdString());
        // If the shown printer is not the application printer, for example because the first
        // printer took its place, it starts from its own defaults and is not set up for the paper.
        if (ApplicationPrinterObject().Device == config_->GetDeviceName())
            config_->GetDeviceMode().Assign(ApplicationPrinterObject().DeviceMode);
    } catch (const std::exception&) {
        // An unusable printer leaves config_ empty; showPrinter then reports it and disables the
        // properties button.
        config_.reset();
    }
    showPrinter();
    connect(printer_, &QComboBox::currentTextChanged, this, [this] { choosePrinter(); });
    connect(paper_, &QComboBox::activated, this, [this] { writePaper(); });
    connect(portrait_, &QRadioButton::clicked, this, [this] { writePaper(); });
    connect(landscape_, &QRadioButton::clicked, this, [this] { writePaper(); });

    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this] { pollPrinters(); });
    poll->start(kPrinterPollMs);
    PrepareForm(this);
}

TfrmPrinterSetup::~TfrmPrinterSetup()
{
    // A question still out to CUPS is waited for, never left behind.
    if (pending_.valid())
        pending_.wait();
}

void TfrmPrinterSetup::choosePrinter()
{
    // Another printer: its own defaults, set up for the document's paper.
    epson_.reset();
    canon_.reset();
    config_.reset();
    try {
        config_ = std::make_unique<TPrinterConfiguration>(printer_->currentText().toStdString());
        if (documentPaper_) {
            TPrintSettingData data;
            FillPrintSettingData(data, *config_, *documentPaper_);
            ProgramPaperPrintSetting().Apply(*config_, data);
        }
    } catch (const std::exception&) {
    }
    showPrinter();
}

void TfrmPrinterSetup::writePaper()
{
    if (!config_ || config_->GetDeviceName() == kPdfPrinterName)
        return;
    TmDeviceMode& mode = config_->GetDeviceMode();
    // Orientation is always marked as set. Paper size is marked only when a paper is chosen; index
    // -1 means none matched.
    uint32_t fields = mode.Fields() | devmode::kFieldOrientation;
    if (paper_->currentIndex() >= 0) {
        mode.SetPaperSize(int16_t(paper_->currentData().toInt()));
        fields |= devmode::kFieldPaperSize;
    }
    mode.SetOrientation(landscape_->isChecked() ? devmode::kLandscape : devmode::kPortrait);
    mode.SetFields(fields);
    config_->UpdateDeviceMode();
    // The vendor page's current choices are written again against the changed mode. showPrinter
    // then recreates the helpers and lists from the result.
    if (vendor_->currentIndex() == 0)
        writeCanonPage();
    else if (vendor_->currentIndex() == 1)
        writeEpsonPage();
    showPrinter();
}

void TfrmPrinterSetup::showProperties()
{
    if (!config_ || config_->GetDeviceName() == kPdfPrinterName)
        return;
    const TQueueDescription queue = config_->Describe();
    TfrmQueueOptions dialog(queue, config_->GetDeviceMode().QueueOptions(), this);
    // Cancel leaves the device mode as it was; the dialog opened with the options already in
    // force.
    if (dialog.exec() != QDialog::Accepted)
        return;
    config_->GetDeviceMode().SetQueueOptions(dialog.Chosen());
    config_->UpdateDeviceMode();
    showPrinter();
}

void TfrmPrinterSetup::pollPrinters()
{
    // CUPS is asked away from the window's thread: a slow server never
    // holds the window up.
    if (!pending_.valid()) {
        // At most one query is in flight. get() below empties the future, so the next tick starts
        // a fresh query, roughly one every two ticks.
        pending_ = std::async(std::launch::async, [] { return QueryCupsDestinations().Names; });
        return;
    }
    // A zero wait only checks for the result; the window thread never blocks on CUPS here.
    if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    std::vector<std::string> names = pending_.get();
    // The PDF printer is not a CUPS destination, so it is added to every result.
    names.emplace_back(kPdfPrinterName);
    RefreshPrinters(names);
}

void TfrmPrinterSetup::RefreshPrinters(const std::vector<std::string>& names)
{
    std::vector<std::string> listed = names;
    std::erase(listed, std::string(kPdfPrinterName));
    // The PDF printer ends up last exactly once, whether or not the caller listed it. The
    // comparison is order-sensitive, so a reordering counts as a change.
    listed.emplace_back(kPdfPrinterName);
    if (listed == knownPrinters_)
        return;
    knownPrinters_ = listed;
    // The list is built from the names already received, not from a new query for names.
    const TSystemPrinterList printers([listed] {
        TPrinterDestinations destinations;
        destinations.Names = listed;
        return destinations;
    });
    ValidateApplicationPrinter(printers, CupsPrinterQuery());
    const QString current = printer_->currentText();
    std::vector<std::string> sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    // Without blocking, clearing and refilling would emit currentTextChanged. choosePrinter would
    // then drop config_ and its edits even though the same printer stays listed.
    const QSignalBlocker quiet(printer_);
    printer_->clear();
    for (const std::string& name : sorted)
        printer_->addItem(QString::fromStdString(name));
    if (printer_->findText(current) >= 0) {
        // The printer still exists, so its configuration and the user's edits are kept.
        printer_->setCurrentText(current);
        return;
    }
    // The printer being set up went away: the application printer takes
    // its place, set up for the document's paper.
    printer_->setCurrentText(QString::fromStdString(ApplicationPrinter()));
    // Signals are still blocked, so choosePrinter is called by hand. If the application printer is
    // not listed either, the first sorted name is used.
    choosePrinter();
}

void TfrmPrinterSetup::showVendorPage()
{
    // Canon is tried first, and Epson only when its quality command level is positive. Otherwise
    // the Other page tells the user to use the properties button.
    if (!canon_ || !canon_->IsAvailable()) {
        if (epson_ && epson_->GetCommandLevel(epson::kQuality) > 0) {
            vendor_->setCurrentIndex(1);
            showEpsonPage();
        } else {
            vendor_->setCurrentIndex(2);
        }
        return;
    }
    vendor_->setCurrentIndex(0);
    const TCanonData data = ReadCanonData(*canon_);
    // When nothing changed and the lists are already filled, nothing is redrawn, so an open list
    // is left alone. showPrinter clears canonData_, so a new printer always refills.
    if (data == canonData_ && cartridge_->count() > 0)
        return;
    canonData_ = data;
    ShowChoices(cartridge_, data.CartridgeNames, data.CartridgeIndex);
    ShowChoices(media_, data.MediaNames, data.MediaIndex);
    ShowChoices(quality_, data.QualityNames, data.QualityIndex);
}

void TfrmPrinterSetup::writeCanonPage()
{
    if (!canon_ || !canon_->IsAvailable())
        return;
    const auto write = [this](QComboBox* list, uint32_t item, const std::vector<int32_t>& values) {
        const int index = list->currentIndex();
        // An index of -1, or one past the values read, writes nothing for that item.
        if (index >= 0 && std::size_t(index) < values.size())
            canon_->SetItemValue(item, values[std::size_t(index)], true);
    };
    write(cartridge_, canon::kCartridge, canonData_.CartridgeValues);
    write(media_, canon::kMediaType, canonData_.MediaValues);
    write(quality_, canon::kQuality, canonData_.QualityValues);
    config_->UpdateDeviceMode();
    // The data is read back, since one choice may change the names or values offered by the
    // others.
    showVendorPage();
}

void TfrmPrinterSetup::showEpsonPage()
{
    // Unlike the Canon page, the media list is refilled on every call.
    epsonData_ = ReadEpsonData(*epson_);
    QStringList names;
    for (const std::string& name : epsonData_.MediaNames)
        names << QString::fromStdString(name);
    epsonMedia_->clear();
    epsonMedia_->addItems(names);
    epsonMedia_->setCurrentIndex(epsonData_.MediaIndex);
    epsonQuality_->setRange(1, std::max(1, epsonData_.QualityLevels));
    // Both are clamped to at least 1. A level count of 0 gives a 1-to-1 range, and position 0 sets
    // the hidden slider to 1.
    epsonQuality_->setValue(std::max(1, epsonData_.QualityPosition));
    // Cases: 3 levels at position 2 show the slider. Position 0 shows the detailed text. A single
    // level at a nonzero position shows only the no-recommended-setting label.
    const bool slider = epsonData_.QualityLevels != 1 && epsonData_.QualityPosition != 0;
    const bool detailed = epsonData_.QualityPosition == 0;
    epsonSlider_->setVisible(slider);
    epsonDetailed_->setVisible(detailed);
    epsonDetailed_->setText(QStringLiteral("詳細設定されています。プロパティボタンを押して設定変更してください。\n") +
                            epsonMedia_->currentText());
    epsonNone_->setVisible(!slider && !detailed);
}

void TfrmPrinterSetup::writeEpsonPage()
{
    if (!epson_ || epson_->GetCommandLevel(epson::kQuality) <= 0)
        return;
    epson_->Reopen();
    TEpsonQuality setting = epson_->GetQualitySetting();
    // Only mode 1 takes the media and level. In any other mode nothing is written, and the page is
    // shown again from the setting as it is.
    if (setting.Mode == 1) {
        const int index = epsonMedia_->currentIndex();
        if (index >= 0 && std::size_t(index) < epsonData_.MediaValues.size())
            setting.Media = uint16_t(epsonData_.MediaValues[std::size_t(index)]);
        setting.Level = uint16_t(epsonQuality_->value());
        epson_->SetQualitySetting(setting);
        epson_->ReadDeviceMode();
    }
    showEpsonPage();
}

void TfrmPrinterSetup::showPrinter()
{
    // Every call rebuilds the helpers and the cached Canon data from config_, so the page always
    // reflects the configuration as it now stands.
    epson_.reset();
    canon_.reset();
    canonData_ = {};
    // No signals from paper_ while it is cleared and refilled.
    const QSignalBlocker quiet(paper_);
    paper_->clear();
    location_->clear();
    if (!config_) {
        driver_->setText(QStringLiteral("このプリンタは使えません"));
        vendor_->setCurrentIndex(2);
        properties_->setEnabled(false);
        return;
    }
    TPrinterConfiguration& config = *config_;
    canon_ = CreateCanonExtDDI(config);
    // The Epson helper is only made when the Canon extension is not available.
    if (!canon_->IsAvailable())
        epson_ = std::make_unique<TEPDI>(config);
    showVendorPage();
    TmDeviceMode& mode = config.GetDeviceMode();
    // The device mode's orientation is used when its field is set. Otherwise the document paper's
    // orientation is used, and portrait when there is no paper.
    const bool landscape = (mode.Fields() & devmode::kFieldOrientation) != 0 ? mode.Orientation() == devmode::kLandscape
                                                                           : documentPaper_ && documentPaper_->Landscape;
    landscape_->setChecked(landscape);
    portrait_->setChecked(!landscape);
    // The PDF printer gets one fixed, disabled paper entry and no properties, since writePaper and
    // showProperties ignore it.
    if (config.GetDeviceName() == kPdfPrinterName) {
        driver_->setText(QStringLiteral("PDF ファイルに書き出します"));
        paper_->addItem(QStringLiteral("文書の用紙サイズ"));
        paper_->setEnabled(false);
        properties_->setEnabled(false);
        return;
    }
    paper_->setEnabled(true);
    properties_->setEnabled(true);
    driver_->setText(QString::fromStdString(config.GetDriverName()));
    for (const std::string& option : config.Options())
        if (option.rfind("printer-location=", 0) == 0)
            location_->setText(QString::fromStdString(option.substr(17)));
    // The printer's papers under the names CUPS gives people ("A4").
    std::map<std::string, std::string> texts;
    for (const TPrinterMedia& media : config.Media())
        texts[media.Name] = media.Text;
    const TPrinterForm& forms = config.GetForms();
    int chosen = -1;
    for (int i = 0; i < forms.Count(); ++i) {
        const TFormInfo& form = forms.GetItem(i);
        const auto text = texts.find(form.GetName());
        // The form's own name is shown when CUPS gives no text or an empty one. Row i in the combo
        // is always form i.
        paper_->addItem(QString::fromStdString(text != texts.end() && !text->second.empty() ? text->second
                                                                                        : form.GetName()),
                        form.GetPaperId());
        // A paper size set in the device mode picks the row. Otherwise the printer's current media
        // is looked up by name.
        if ((mode.Fields() & devmode::kFieldPaperSize) != 0 && form.GetPaperId() == mode.PaperSize())
            chosen = i;
    }
    if (chosen < 0)
        if (const auto media = config.CurrentMedia())
            chosen = config.GetForms().FindByName(media->Name);
    paper_->setCurrentIndex(chosen);
}

TfrmQueueOptions::TfrmQueueOptions(const TQueueDescription& queue,
                                   const std::vector<std::pair<std::string, std::string>>& chosen, QWidget* parent)
    : QDialog(parent), queue_(queue)
{
    setWindowTitle(QStringLiteral("プロパティ"));
    auto* layout = new QVBoxLayout(this);
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    for (const TQueueOption& option : queue_.Options) {
        auto* list = new QComboBox;
        // The value starts at the default and is replaced only by a chosen value the option
        // offers; a later duplicate wins. A value matching no choice leaves the first item
        // selected.
        std::string value = option.Default;
        for (const auto& [name, chosenValue] : chosen)
            if (name == option.Name && option.FindChoice(chosenValue))
                value = chosenValue;
        for (const TQueueChoice& choice : option.Choices) {
            list->addItem(QString::fromStdString(choice.Text), QString::fromStdString(choice.Name));
            if (choice.Name == value)
                list->setCurrentIndex(list->count() - 1);
        }
        list->setObjectName(QString::fromStdString(option.Name));
        form->addRow(QString::fromStdString(option.Text) + QStringLiteral(":"), list);
        // lists_[i] belongs to queue_.Options[i], and Chosen relies on this pairing.
        lists_.push_back(list);
    }
    if (queue_.Options.empty())
        form->addRow(new QLabel(QStringLiteral("このプリンタには設定できる項目がありません。")));
    area->setWidget(page);
    // Height is 40 plus 32 per option, capped at 480. Five options give 200; fourteen or more give
    // 480.
    area->setMinimumSize(420, std::min(480, 40 + 32 * int(queue_.Options.size())));
    layout->addWidget(area);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    PrepareForm(this);
}

std::vector<std::pair<std::string, std::string>> TfrmQueueOptions::Chosen() const
{
    std::vector<std::pair<std::string, std::string>> chosen;
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        const std::string value = lists_[i]->currentData().toString().toStdString();
        // Only values other than empty or the option's default are returned, so an option set back
        // to its default drops out of what is stored.
        if (!value.empty() && value != queue_.Options[i].Default)
            chosen.emplace_back(queue_.Options[i].Name, value);
    }
    return chosen;
}

}  // namespace orvella
