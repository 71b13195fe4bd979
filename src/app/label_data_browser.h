#pragma once
// TfrmLabelDataBrowser: the label documents of a folder with their face
// previews, for opening a document at a chosen sheet and face. The folder
// comes from a field, a folder dialog or a folder history; the list shows
// one thumbnail per face with a preview (read on a worker thread, filled in
// as they arrive), or one line per file in the detail view.

#include "library/preview_loader.h"
#include "library/template_list.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QIcon;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QStackedWidget;
class QToolButton;
class QPushButton;
class QTreeWidget;

namespace orvella {

class THistoryManager;

// A document, and the sheet and face in it (-1: the document as saved).
struct TDocumentChoice {
    QString FileName;
    int Sheet = -1;
    int Face = -1;
    friend bool operator==(const TDocumentChoice&, const TDocumentChoice&) = default;
};

struct TLabelDataBrowserRequest {
    QString Caption;
    // Shown in place of the list when the folder holds no document.
    QStringList WarningLines;
    std::optional<TDocumentChoice> Preselect;
    // Hidden: thumbnails only, and the remembered view style is left alone.
    bool ShowViewStyle = true;
    // The folders offered by "▼"; a folder chosen through the dialog joins it.
    THistoryManager* History = nullptr;
};

class TfrmLabelDataBrowser : public QDialog {
public:
    explicit TfrmLabelDataBrowser(const TLabelDataBrowserRequest& request, QWidget* parent = nullptr);
    ~TfrmLabelDataBrowser() override;

    // Shows and lists the folder (the previews follow).
    void SetFolder(const QString& folder);
    QString Folder() const;
    // The entry selected, as OK hands it on.
    std::optional<TDocumentChoice> Selected() const;
    bool SelectEntry(const TDocumentChoice& choice);

    bool DetailView() const;
    void SetDetailView(bool detail);
    int ThumbnailSize() const;
    void SetThumbnailSize(int pixels);

    const TTemplateList& Entries() const { return entries_; }
    // Entries whose preview has been shown, and whether any is still awaited.
    int PreviewsShown() const { return previewsShown_; }
    bool PreviewsPending() const { return previewsPending_ > 0; }
    // Whether entry i's preview could not be read.
    bool EntryDamaged(int index) const;
    bool WarningShown() const;

    // The folder dialog ("パスの選択"); replaceable for tests. An empty
    // answer is a cancel.
    std::function<QString(QWidget* parent, const QString& start)> ChooseFolder;
    // Called on the user-interface thread after each preview is shown.
    std::function<void()> OnPreviewShown;

    QLineEdit* FolderEdit() const { return edtFolder_; }
    QPushButton* BrowseButton() const { return btnBrowse_; }
    QListWidget* ThumbnailList() const { return lvThumbnails_; }
    QTreeWidget* DetailList() const { return lvDetails_; }

    static constexpr int kViewStyleIcons = 0;
    static constexpr int kViewStyleReport = 3;

    // Room for a few rows of the larger thumbnails.
    QSize sizeHint() const override { return {680, 500}; }

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TThumbState { Pending, Ready, Empty, Damaged, WholeFile };
    struct TThumb {
        TThumbState State = TThumbState::Pending;
        QImage Preview;
        QString Error;
    };

    void browse();
    void fillHistoryMenu();
    void relist();
    void fillThumbnails();
    void fillDetails();
    void previewArrived(unsigned generation, TPreviewResult& result);
    void applySize();
    QIcon thumbnailIcon(const TThumb& thumb) const;
    void updateOk();
    void showWarningIfEmpty();
    int selectedIndex() const;

    TLabelDataBrowserRequest request_;
    TTemplateList entries_;
    std::vector<TThumb> thumbs_;
    TPreviewLoader loader_;
    unsigned generation_ = 0;
    int previewsShown_ = 0;
    int previewsPending_ = 0;
    QString listedFolder_;

    QLineEdit* edtFolder_ = nullptr;
    QToolButton* btnHistory_ = nullptr;
    QMenu* historyMenu_ = nullptr;
    QPushButton* btnBrowse_ = nullptr;
    QCheckBox* chkDetail_ = nullptr;
    QLabel* lblSize_ = nullptr;
    QComboBox* cbSize_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QListWidget* lvThumbnails_ = nullptr;
    QTreeWidget* lvDetails_ = nullptr;
    QLabel* pnlWarning_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

// Shows the browser through the installed handler, or the window itself;
// no answer means it was cancelled.
std::optional<TDocumentChoice> ShowLabelDataBrowser(const TLabelDataBrowserRequest& request, QWidget* parent);

using TLabelDataBrowserHandler = std::function<std::optional<TDocumentChoice>(const TLabelDataBrowserRequest&)>;
// Installs a handler (an empty one restores the window) and returns the
// previous one.
TLabelDataBrowserHandler SetLabelDataBrowserHandler(TLabelDataBrowserHandler handler);

}  // namespace orvella
