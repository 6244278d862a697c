#pragma once

#include <QValidator>

class QLineEdit;

// Limits what the user types into an edit to a number of code-page bytes,
// so a Chinese character counts two, as the panel counts it. A longer text
// put there by the program stays whole and may still be shortened.
class CAnsiLengthValidator : public QValidator
{
    Q_OBJECT

public:
    CAnsiLengthValidator(int nMaxBytes, QLineEdit* pEdit);

    State validate(QString& strInput, int& nPos) const override;

private:
    int m_nMaxBytes;
    // The edit's text before the change being validated.
    qsizetype m_nCurrentBytes = 0;
};
