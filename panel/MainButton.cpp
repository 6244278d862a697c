#include "MainButton.h"

#include "CodePage.h"
#include "InterfaceText.h"
#include "KeyLabelFont.h"
#include "KeyParamDlg.h"
#include "PanelKeys.h"
#include "Session.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kKeySide = 50;
constexpr int kLabelInset = 3;
constexpr int kSmallestFittedPixels = 8;
constexpr quint8 kFamilySwiss = 0x20;
constexpr qint32 kNormalWeight = 400;
const QRect kKeyNumberBox(1, 1, 9, 9);
const QColor kKeyNumberColour(255, 0, 0);
const QColor kBaudKeyLabelColour(0, 0, 0);

CLogFont SwissFont(qint32 nHeight, qint32 nWidth)
{
    CLogFont font;
    font.lfHeight = nHeight;
    font.lfWidth = nWidth;
    font.lfWeight = kNormalWeight;
    font.lfPitchAndFamily = kFamilySwiss;
    return font;
}

} // namespace

CMainButton::CMainButton(QWidget* pParent)
    : CHoverButton(pParent)
{
    connect(this, &QAbstractButton::clicked, this, &CMainButton::OnClicked);
}

void CMainButton::CreateKey(CSession& session, int nIndex, const QRect& rect, QWidget* pParent)
{
    m_pSession = &session;
    m_nIndex = nIndex;
    setParent(pParent);
    setObjectName(QStringLiteral("key") + QLatin1String(CPanelKeys::Table()[nIndex].pszKeyNo));
    setText(CCodePage::ToUnicode(CPanelKeys::ShownLabel(Record(), session)));
    setGeometry(rect);
    show();
}

const CKeyRecord& CMainButton::Record() const
{
    return m_pSession->m_document.Key(m_nIndex);
}

void CMainButton::MoveKey(int nX, int nY)
{
    setGeometry(nX, nY, kKeySide, kKeySide);
    update();
}

void CMainButton::OnClicked()
{
    // The dialog shows the label the key shows.
    CKeyRecord record = Record();
    record.m_strLabel = CPanelKeys::ShownLabel(record, *m_pSession);
    {
        CKeyParamDlg dialog(*m_pSession, record, this);
        dialog.OpenForKey();
        record = dialog.Record();
    }
    m_pSession->m_document.ReplaceKey(m_nIndex, record);
    update();
}

// An upload in progress leaves the keys as they are until it ends.
bool CMainButton::IsHoverFrozen() const
{
    return m_pSession && m_pSession->IsBusy();
}

void CMainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintFace(painter);
    DrawKeyNumber(painter);
    DrawLabel(painter);
}

void CMainButton::DrawKeyNumber(QPainter& painter) const
{
    painter.save();
    painter.setFont(CKeyLabelFont::ToQFont(SwissFont(12, 0)));
    painter.setPen(kKeyNumberColour);
    painter.setClipRect(kKeyNumberBox);
    painter.drawText(kKeyNumberBox, Qt::AlignCenter | Qt::TextSingleLine, QString::fromLatin1(Record().m_strKeyNo));
    painter.restore();
}

// The fixed labels of the wide keys are longer than the key in some faces
// and languages; a smaller size keeps them whole, as the dialog captions do.
QFont CMainButton::FittedFont(QFont font, const QString& strText, int nWidth)
{
    while (font.pixelSize() > kSmallestFittedPixels && QFontMetrics(font).horizontalAdvance(strText) > nWidth)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void CMainButton::DrawLabel(QPainter& painter) const
{
    painter.save();
    const QRect labelRect = rect().adjusted(kLabelInset, kLabelInset, -kLabelInset, -kLabelInset);
    const CKeyRecord& record = Record();
    // The two baud-rate keys always speak the current language.
    const QString strLabel = CCodePage::ToUnicode(CPanelKeys::ShownLabel(record, *m_pSession));
    if (CPanelKeys::FixedLabel(record.m_strKeyNo)) {
        painter.setFont(FittedFont(CKeyLabelFont::ToQFont(SwissFont(14, 8)), strLabel, labelRect.width()));
        painter.setPen(kBaudKeyLabelColour);
    } else {
        const CProject& project = m_pSession->m_document.Project();
        painter.setFont(CKeyLabelFont::ToQFont(project.m_lfKeyLabel));
        painter.setPen(CKeyLabelFont::ToQColor(project.m_crKeyLabel));
    }
    painter.setClipRect(labelRect);
    painter.drawText(labelRect, Qt::AlignCenter | Qt::TextSingleLine, strLabel);
    painter.restore();
}
