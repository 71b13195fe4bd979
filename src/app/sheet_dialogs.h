#pragma once
// The two small dialogs of the sheet view: the sheet name ("ラベルシート名の
// 設定") and the sheet order ("ﾗﾍﾞﾙｼｰﾄの複写" / "ﾗﾍﾞﾙｼｰﾄの移動"), where the
// user moves one entry of the list of sheets to its place.

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace orvella {

class TfrmSheetName : public QDialog {
public:
    // usedNames: every sheet's name, the current one's included.
    TfrmSheetName(const QString& name, std::vector<std::string> usedNames, QWidget* parent = nullptr);

    QString SheetName() const;

    // Keeps the dialog open for a name another sheet (or this one) has.
    void accept() override;

    QLineEdit* edName = nullptr;
    QPushButton* btnOK = nullptr;

private:
    std::vector<std::string> usedNames_;
};

class TfrmSheetPos : public QDialog {
public:
    explicit TfrmSheetPos(const QString& title, QWidget* parent = nullptr);

    // An entry for the sheet that had index tag when the dialog opened.
    void AddSheet(const QString& name, int tag);
    void SelectEntry(int row);
    // The tags in the order the list shows them.
    std::vector<int> Order() const;

    QListWidget* lbSheets = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    QPushButton* btnOK = nullptr;

private:
    void exchange(int step);
    void updateButtons();
};

}  // namespace orvella
