#include "app/number_field.h"

#include "frame/typed_text.h"

namespace orvella {

// The field takes the text the validator hands back, so what was typed is
// shown plain as well as read.
QValidator::State TNumberField::validate(QString& text, int& pos) const
{
    NormalizeInputTextInPlace(text);
    return QSpinBox::validate(text, pos);
}

QValidator::State TDecimalField::validate(QString& text, int& pos) const
{
    NormalizeInputTextInPlace(text);
    return QDoubleSpinBox::validate(text, pos);
}

}  // namespace orvella
