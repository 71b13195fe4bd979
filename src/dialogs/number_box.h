#pragma once
// Spin boxes that take a number as a Japanese input method types it:
// "１２．５" shows and reads as 12.5. Qt's own refuse every full-width digit,
// so a number typed with the input method on was simply not taken.

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace orvella {

class TNumberBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& text, int& pos) const override;
};

class TDecimalBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    QValidator::State validate(QString& text, int& pos) const override;
};

}  // namespace orvella
