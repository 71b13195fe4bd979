#pragma once
// The input normalisation of platform/input_text.h on Qt's strings, for the
// windows' fields and the searches over what they hold.

#include "platform/input_text.h"

#include <QString>

namespace orvella {

// In place, so that a field's validator can hand the plain text back to the
// field; every character keeps its place, so the cursor position stays valid.
inline void NormalizeInputTextInPlace(QString& text)
{
    for (QChar& c : text)
        c = QChar(char16_t(NormalizeInputChar(c.unicode())));
}

inline QString NormalizeInputText(QString text)
{
    NormalizeInputTextInPlace(text);
    return text;
}

}  // namespace orvella
