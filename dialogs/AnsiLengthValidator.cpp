#include "AnsiLengthValidator.h"

#include "CodePage.h"

#include <QLineEdit>

CAnsiLengthValidator::CAnsiLengthValidator(int nMaxBytes, QLineEdit* pEdit)
    : QValidator(pEdit)
    , m_nMaxBytes(nMaxBytes)
    , m_nCurrentBytes(CCodePage::FromUnicode(pEdit->text()).size())
{
    connect(pEdit, &QLineEdit::textChanged, this,
            [this](const QString& strText) { m_nCurrentBytes = CCodePage::FromUnicode(strText).size(); });
}

QValidator::State CAnsiLengthValidator::validate(QString& strInput, int&) const
{
    const qsizetype nBytes = CCodePage::FromUnicode(strInput).size();
    if (nBytes <= m_nMaxBytes || nBytes < m_nCurrentBytes)
        return Acceptable;
    return Invalid;
}
