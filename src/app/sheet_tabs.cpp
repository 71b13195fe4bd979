/*
 * A bottom tab bar shows one tab per sheet. The raw sheet name is stored as tab data, and the tab
 * text holds an "&"-doubled copy. SetSheetNames reuses existing tabs, dropping or adding them at
 * the end, and selects the current sheet without emitting signals. tabSizeHint and paintEvent both
 * measure and draw from the raw name rather than the tab text, so "&" appears literally.
 */
#include "app/sheet_tabs.h"

#include "document/label_data.h"

#include <QSignalBlocker>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <string>
#include <vector>

namespace orvella {

namespace {

constexpr int kNameRole = Qt::UserRole + 1;

}  // namespace

TSheetTabs::TSheetTabs(QWidget* parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("TabControl1"));
    setShape(QTabBar::RoundedSouth);
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setFocusPolicy(Qt::NoFocus);
}

void TSheetTabs::ShowSheets(TLabelData& data)
{
    std::vector<std::string> names;
    // If reading fails, names keeps whatever GetSheetNames had filled in, possibly nothing, and
    // the tabs are cut to that count.
    try {
        data.GetSheetNames(names);
    } catch (const std::exception&) {
        // The tabs show what could be read; the current sheet stays current.
    }
    QStringList captions;
    for (const std::string& name : names)
        captions << QString::fromStdString(name);
    SetSheetNames(captions, data.CurrentSheet());
}

QString TSheetTabs::SheetName(int index) const { return tabData(index).toString(); }

void TSheetTabs::SetSheetNames(const QStringList& names, int current)
{
    // Blocks currentChanged while tabs are removed, added or selected, so a listener such as the
    // sheet view does not take these programmatic changes for the user switching sheets.
    const QSignalBlocker quiet(this);
    while (count() > names.size())
        removeTab(count() - 1);
    for (int i = 0; i < names.size(); ++i) {
        if (i >= count())
            addTab(QString());
        setTabData(i, names[i]);
        // The text only serves accessibility and tests; painting uses the name.
        QString shown = names[i];
        setTabText(i, shown.replace(QLatin1Char('&'), QLatin1String("&&")));
    }
    // An out-of-range current leaves the selection where Qt put it.
    if (current >= 0 && current < count())
        setCurrentIndex(current);
}

QSize TSheetTabs::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    const int textWidth = fontMetrics().horizontalAdvance(SheetName(index));
    // The width is the text plus 24, but never under 60. A 20-pixel name gives 60, and a 100-pixel
    // name gives 124.
    size.setWidth(std::max(textWidth + 24, 60));
    return size;
}

void TSheetTabs::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        // The style draws only the tab shape, with no text. The raw name is then drawn over it, so
        // Qt never treats "&" as a mnemonic.
        option.text.clear();
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        // The name centred on one line, clear of the tab's bottom edge.
        const QRect textRect = tabRect(i).adjusted(0, 0, 0, -3);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, SheetName(i));
    }
}

}  // namespace orvella
