#include "app/paper_list_view.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>

#include <algorithm>

namespace orvella {

namespace {
constexpr int kNameColumn = 0;
}

TPaperListView::TPaperListView(QWidget* parent) : QTreeWidget(parent)
{
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    // Every width change not made here is the user's (a drag, or a double
    // click on a column's edge).
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        if (!fitting_)
            userSized_ = true;
    });
}

void TPaperListView::SetColumns(const QStringList& captions)
{
    {
        const QScopedValueRollback fitting(fitting_, true);
        setColumnCount(int(captions.size()));
        setHeaderLabels(captions);
    }
    userSized_ = false;
    FitColumns();
}

void TPaperListView::FitColumns()
{
    if (userSized_)
        return;
    {
        // A column that shrinks can take the scroll bar away, and the
        // viewport's resize fits the name column in between.
        const QScopedValueRollback fitting(fitting_, true);
        // The widest of the rows and the caption; a long list is sampled by
        // the header's own precision, so a catalog search stays quick.
        for (int column = 0; column < columnCount(); ++column)
            resizeColumnToContents(column);
        nameWidth_ = columnCount() > 0 ? header()->sectionSize(kNameColumn) : 0;
    }
    fitNameColumn();
}

void TPaperListView::fitNameColumn()
{
    if (userSized_ || columnCount() == 0)
        return;
    int others = 0;
    for (int column = kNameColumn + 1; column < columnCount(); ++column)
        others += header()->sectionSize(column);
    const QScopedValueRollback fitting(fitting_, true);
    header()->resizeSection(kNameColumn, std::max(nameWidth_, viewport()->width() - others));
}

bool TPaperListView::viewportEvent(QEvent* event)
{
    const bool handled = QTreeWidget::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        fitNameColumn();
    return handled;
}

void TPaperListView::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    // The window's font and style are final only now.
    FitColumns();
}

}  // namespace orvella
