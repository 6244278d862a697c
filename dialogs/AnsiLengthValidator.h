#pragma once

#include <QValidator>

class QLineEdit;

// Limits what the user types into an edit to a number of code-page bytes,
// so a Chinese character counts two, as the panel counts it. A longer text
// put there by the program stays whole and may still be shortened.
// For a command text it also keeps out ";", typed or pasted: the panel
// ends its line there and the protocol has no escape for it.
class CAnsiLengthValidator : public QValidator
{
    Q_OBJECT

public:
    enum class Text { Label, Command };

    CAnsiLengthValidator(int nMaxBytes, QLineEdit* pEdit, Text text = Text::Label);

    State validate(QString& strInput, int& nPos) const override;

Q_SIGNALS:
    // An edit was refused because it would have put a ";" into a command.
    void LineEndRefused() const;

private:
    int m_nMaxBytes;
    Text m_text;
    // The edit's text before the change being validated.
    qsizetype m_nCurrentBytes = 0;
    qsizetype m_nCurrentLineEnds = 0;
};
