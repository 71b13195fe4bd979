/*
 * Shows a modal message with up to three buttons and returns the modal result of the button
 * pressed. MessageButtonCaption and MessageButtonResult map each button kind to its caption and
 * its result. TfrmMessage lays out the buttons, marks the default one and routes Escape or closing
 * through the cancel button. ShowMessageWindow raises the main form, centres the window and runs
 * it, or answers without any window on a headless platform.
 */
#include "app/message_window.h"

#include "frame/app_frame.h"
#include "app/window_placement.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvella {

QString MessageButtonCaption(TButtonKind kind)
{
    switch (kind) {
    case bkYes: return QStringLiteral("はい(&Y)");
    case bkNo: return QStringLiteral("いいえ(&N)");
    case bkOK: return QStringLiteral("OK");
    case bkCancel: return QStringLiteral("キャンセル");
    case bkHelp: return QStringLiteral("ヘルプ(&H)");
    case bkAbort: return QStringLiteral("中止(&A)");
    case bkRetry: return QStringLiteral("再試行(&R)");
    case bkIgnore: return QStringLiteral("無視(&I)");
    case bkAll: return QStringLiteral("すべて(&A)");
    case bkClose: return QStringLiteral("閉じる(&C)");
    case bkCustom: return {};
    }
    return {};
}

// Help and custom buttons map to mrNone, which the click handler takes to mean the dialog does not
// close; Close counts as Cancel.
int MessageButtonResult(TButtonKind kind)
{
    switch (kind) {
    case bkOK: return mrOk;
    case bkCancel:
    case bkClose: return mrCancel;
    case bkYes: return mrYes;
    case bkNo: return mrNo;
    case bkAbort: return mrAbort;
    case bkRetry: return mrRetry;
    case bkIgnore: return mrIgnore;
    case bkAll: return mrAll;
    case bkHelp:
    case bkCustom: return mrNone;
    }
    return mrNone;
}

TfrmMessage::TfrmMessage(const QString& message, std::span<const TButtonKind> buttons, int defaultIndex,
                         int cancelIndex, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMessage"));
    const TAppFrame* frame = AppFrame();
    setWindowTitle(frame ? QString::fromStdString(frame->Title()) : QApplication::applicationName());

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* text = new QLabel(message, panel);
    text->setObjectName(QStringLiteral("lblMessage"));
    text->setAlignment(Qt::AlignCenter);
    text->setTextFormat(Qt::PlainText);
    text->setMargin(16);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(text);

    // Buttons past the third are ignored. With one or two buttons, a stretch on each side centres
    // the row; with three, a stretch between each pair puts the first button at the left edge and
    // the last at the right.
    const std::size_t count = std::min<std::size_t>(buttons.size(), 3);
    auto* row = new QHBoxLayout;
    if (count <= 2)
        row->addStretch();
    for (std::size_t i = 0; i < count; ++i) {
        const TButtonKind kind = buttons[i];
        QString caption = MessageButtonCaption(kind);
        // A plain question of one or two buttons reads はい/いいえ; every
        // other kind keeps its own caption, so that a text asking for [OK]
        // finds an OK button to press.
        if (count <= 2 && (kind == bkYes || kind == bkNo))
            caption = kind == bkYes ? QStringLiteral("はい") : QStringLiteral("いいえ");
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QStringLiteral("btn%1").arg(i));
        // Having the focus does not make a button the default; only the one named by defaultIndex
        // becomes the default.
        button->setAutoDefault(false);
        if (kind == bkOK)
            button->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
        else if (kind == bkYes)
            button->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
        connect(button, &QPushButton::clicked, this, [this, kind] {
            // Help shows the help and leaves the dialog open; every other kind that has a result
            // ends the dialog with it, and exec returns that value.
            if (kind == bkHelp) {
                if (TAppFrame* owner = AppFrame())
                    owner->Help(0);
                return;
            }
            if (const int result = MessageButtonResult(kind); result != mrNone)
                done(result);
        });
        if (count == 3 && i > 0)
            row->addStretch();
        row->addWidget(button);
        buttons_.push_back(button);
    }
    if (count <= 2)
        row->addStretch();
    // An index out of range, such as -1, leaves the dialog with no default button or no cancel
    // button.
    if (defaultIndex >= 0 && std::size_t(defaultIndex) < count) {
        buttons_[std::size_t(defaultIndex)]->setDefault(true);
        buttons_[std::size_t(defaultIndex)]->setFocus();
    }
    if (cancelIndex >= 0 && std::size_t(cancelIndex) < count)
        cancelButton_ = buttons_[std::size_t(cancelIndex)];

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(row);
}

// With a cancel button set, its click decides the result, so a help button named as the cancel
// button opens help and the dialog stays open; without a cancel button the result is mrCancel.
void TfrmMessage::reject()
{
    // Escape, and closing the window, press the cancel button.
    if (cancelButton_)
        cancelButton_->click();
    else
        done(mrCancel);
}

int ShowMessageWindow(const std::string& message, std::span<const TButtonKind> buttons, int defaultIndex,
                      int cancelIndex)
{
    // On the offscreen and minimal platforms no window is shown, and UnattendedModalResult answers
    // from the buttons and the cancel index.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return UnattendedModalResult(buttons, cancelIndex);
    // The main form, when there is one, is brought forward first and becomes the dialog's parent.
    QWidget* owner = MainForm();
    if (owner) {
        owner->raise();
        owner->activateWindow();
    }
    TfrmMessage window(QString::fromStdString(message), buttons, defaultIndex, cancelIndex, owner);
    CenterWindow(&window);
    return window.exec();
}

}  // namespace orvella
