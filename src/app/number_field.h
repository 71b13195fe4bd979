#pragma once
// Spin boxes of the shell's windows that take a number as a Japanese input
// method types it: "１２．５" shows and reads as 12.5. Qt's own refuse every
// full-width digit. (The property dialogs have the same pair as TNumberBox
// and TDecimalBox; the two window folders share no code.)

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace orvella {

class TNumberField : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& text, int& pos) const override;
};

class TDecimalField : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    QValidator::State validate(QString& text, int& pos) const override;
};

}  // namespace orvella
