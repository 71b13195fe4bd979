#pragma once
// TPaperListView: the paper list of the paper selection window. Its columns
// are fitted to the rows listed, the name column taking the width the others
// leave, until the user sizes a column; from then on his widths stay, until
// the window shows other columns.

#include <QTreeWidget>

namespace orvella {

class TPaperListView : public QTreeWidget {
public:
    explicit TPaperListView(QWidget* parent = nullptr);

    // A new set of columns, fitted again from now on.
    void SetColumns(const QStringList& captions);
    // Sizes the columns to the rows now listed, unless the user sized one.
    void FitColumns();

protected:
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitNameColumn();

    // The name column's content width, found by the last fitting.
    int nameWidth_ = 0;
    bool userSized_ = false;
    bool fitting_ = false;
};

}  // namespace orvella
