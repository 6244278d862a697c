/*
 * Paints a panel key from its project record, opens the dialog that edits it and moves the
 * keyboard focus between keys. CreateKey must come first, since painting, editing and the
 * accessible texts reach the record through the session and position it stores. A click or Enter
 * ends in OnClicked, which runs the dialog on a copy and hands the result to the document. Arrow
 * keys pick a neighbour by geometry among the parent's direct children, and the key that gains the
 * focus becomes their one Tab stop.
 */
#include "MainButton.h"

#include "CodePage.h"
#include "InterfaceText.h"
#include "KeyLabelFont.h"
#include "KeyParamDlg.h"
#include "PanelKeys.h"
#include "Session.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include <limits>
#include <utility>

namespace {

constexpr int kKeySide = 50;
constexpr int kLabelInset = 3;
constexpr int kSmallestFittedPixels = 8;
constexpr quint8 kFamilySwiss = 0x20;
constexpr qint32 kNormalWeight = 400;
const QRect kKeyNumberBox(1, 1, 9, 9);
const QColor kKeyNumberColour(255, 0, 0);
const QColor kBaudKeyLabelColour(0, 0, 0);
// How much a step across the arrow's line counts against a step along it.
constexpr int kAcrossWeight = 3;

// How far a step goes in the direction of the arrow key, and across it.
std::pair<int, int> AlongAndAcross(int nKey, const QPoint& step)
{
    // The first number is positive for a key that lies ahead: with Up, a key 60 pixels higher has
    // a y step of -60 and gives 60. The second keeps its sign, so callers take its absolute value.
    switch (nKey) {
    case Qt::Key_Left: return {-step.x(), step.y()};
    case Qt::Key_Right: return {step.x(), step.y()};
    case Qt::Key_Up: return {-step.y(), step.x()};
    default: return {step.y(), step.x()};
    }
}

QString CommandText(const QByteArray& strCommand)
{
    return strCommand.isEmpty() ? CMainButton::tr("no command") : CCodePage::ToUnicode(strCommand);
}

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
    // The session and index are set before anything else because Record(), used for the label and
    // the accessible texts below, reads both.
    m_pSession = &session;
    m_nIndex = nIndex;
    setParent(pParent);
    setObjectName(QStringLiteral("key") + QLatin1String(CPanelKeys::Table()[nIndex].pszKeyNo));
    setText(CCodePage::ToUnicode(CPanelKeys::ShownLabel(Record(), session)));
    // The keys are one Tab stop: the first key until another takes focus.
    setFocusPolicy(nIndex == 0 ? Qt::TabFocus : Qt::NoFocus);
    UpdateAccessibleText();
    setGeometry(rect);
    show();
}

void CMainButton::UpdateAccessibleText()
{
    if (!m_pSession)
        return;
    const QString strName = AccessibleName();
    // An unchanged text is not set again, so a screen reader is not told of a change that did not
    // happen.
    if (accessibleName() != strName)
        setAccessibleName(strName);
    const QString strDescription = AccessibleDescription();
    if (accessibleDescription() != strDescription)
        setAccessibleDescription(strDescription);
}

// "Key 05, Scr Up, group 2".
QString CMainButton::AccessibleName() const
{
    const CKeyRecord& record = Record();
    const QString strKeyNo = QString::fromLatin1(CPanelKeys::Table()[m_nIndex].pszKeyNo);
    QString strLabel = CCodePage::ToUnicode(CPanelKeys::ShownLabel(record, *m_pSession));
    if (strLabel.isEmpty())
        strLabel = tr("no label");
    // The group is named for ordinary keys alone; the other kinds tell what they do in the
    // description.
    if (CPanelKeys::Table()[m_nIndex].kind != CPanelKeys::Kind::Ordinary)
        return tr("Key %1, %2").arg(strKeyNo, strLabel);
    const int nGroup = CPanelKeys::ShownChoice(record.m_nGroup, CPanelKeys::kGroupCount);
    return tr("Key %1, %2, group %3").arg(strKeyNo, strLabel).arg(nGroup);
}

QString CMainButton::AccessibleDescription() const
{
    const CKeyRecord& record = Record();
    const int nRates = int(CPanelKeys::kBaudRates.size());
    // The shown choice counts from 1 and the table from 0, so choice 1 reads the first rate.
    const QString strRate = QString::fromLatin1(
        CPanelKeys::kBaudRates[size_t(CPanelKeys::ShownChoice(record.m_nBaudIndex, nRates) - 1)]);
    switch (CPanelKeys::Table()[m_nIndex].kind) {
    // Both commands go into one arg call, so a "%2" typed inside the first command stays as it is
    // instead of being replaced by the second.
    case CPanelKeys::Kind::TwoCommand:
        return tr("First command: %1; second command: %2")
            .arg(CommandText(record.m_strCommand), CommandText(record.m_strCommand2));
    case CPanelKeys::Kind::AllAreasRate: return tr("Sets the baud rate of every area to %1").arg(strRate);
    case CPanelKeys::Kind::OneAreaRate:
        // For this kind of key the record's group field holds the area.
        return tr("Sets the baud rate of area %1 to %2")
            .arg(CPanelKeys::ShownChoice(record.m_nGroup, CPanelKeys::kAreaCount))
            .arg(strRate);
    default: return tr("Command: %1").arg(CommandText(record.m_strCommand));
    }
}

const CKeyRecord& CMainButton::Record() const
{
    // The record is looked up at each call and not kept, so the key shows what the document holds
    // now. The session must be set.
    return m_pSession->m_document.Key(m_nIndex);
}

void CMainButton::MoveKey(int nX, int nY)
{
    setGeometry(nX, nY, kKeySide, kKeySide);
    update();
}

void CMainButton::OnClicked()
{
    // A key opened from the keyboard has the focus again when its dialog
    // closes; a click leaves the focus where it was.
    const bool bHadFocus = hasFocus();
    // The dialog shows the label the key shows.
    CKeyRecord record = Record();
    record.m_strLabel = CPanelKeys::ShownLabel(record, *m_pSession);
    {
        // The block ends the dialog's life before the document changes and the focus moves. The
        // record is taken from the dialog however it was closed.
        CKeyParamDlg dialog(*m_pSession, record, this);
        dialog.OpenForKey();
        record = dialog.Record();
    }
    m_pSession->m_document.ReplaceKey(m_nIndex, record);
    UpdateAccessibleText();
    if (bHadFocus)
        setFocus(Qt::OtherFocusReason);
    update();
}

void CMainButton::keyPressEvent(QKeyEvent* pEvent)
{
    // The arrows are handled here because QAbstractButton would move the focus by its own rules.
    // At the edge of the picture there is no neighbour and the focus stays. Space goes to the base
    // class, which clicks the button.
    switch (pEvent->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (CMainButton* pNext = Neighbour(pEvent->key()))
            pNext->setFocus(Qt::OtherFocusReason);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held Enter repeats; without this test it could open the dialog again as soon as it
        // closes.
        if (!pEvent->isAutoRepeat())
            click();
        return;
    default: CHoverButton::keyPressEvent(pEvent);
    }
}

// Whichever key has the focus is the one Tab comes back to.
void CMainButton::focusInEvent(QFocusEvent* pEvent)
{
    // Every sibling key is set, not just the one that lost the focus, so exactly one is left with
    // TabFocus.
    if (parentWidget()) {
        for (CMainButton* pKey : parentWidget()->findChildren<CMainButton*>(Qt::FindDirectChildrenOnly))
            pKey->setFocusPolicy(pKey == this ? Qt::TabFocus : Qt::NoFocus);
    }
    CHoverButton::focusInEvent(pEvent);
}

CMainButton* CMainButton::Neighbour(int nKey) const
{
    if (!parentWidget())
        return nullptr;
    const QPoint from = geometry().center();
    CMainButton* pBest = nullptr;
    int nBestScore = std::numeric_limits<int>::max();
    for (CMainButton* pKey : parentWidget()->findChildren<CMainButton*>(Qt::FindDirectChildrenOnly)) {
        const QPoint step = pKey->geometry().center() - from;
        const auto [nAlong, nAcross] = AlongAndAcross(nKey, step);
        // Keys level with this one or behind it have no positive distance along the arrow and drop
        // out, so the result is null when nothing lies ahead.
        if (pKey == this || nAlong <= 0 || pKey->isHidden())
            continue;
        const int nScore = nAlong + kAcrossWeight * std::abs(nAcross);
        if (nScore < nBestScore) {
            nBestScore = nScore;
            pBest = pKey;
        }
    }
    return pBest;
}

// An upload in progress leaves the keys as they are until it ends.
bool CMainButton::IsHoverFrozen() const
{
    // Before CreateKey there is no session, and the hover works as in the base class.
    return m_pSession && m_pSession->IsBusy();
}

void CMainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The face fills the whole button, so it goes first; the focus ring goes last to stay visible
    // over the number and label.
    PaintFace(painter);
    DrawKeyNumber(painter);
    DrawLabel(painter);
    PaintFocusRing(painter);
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
    // The size drops a pixel at a time and stops at 8 even if the text is still too wide; the clip
    // in DrawLabel then cuts it. The font must be sized in pixels: one sized in points reports -1
    // and comes back unchanged.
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
    // Keys with a fixed label keep their own face and black text whatever font the project
    // chooses. Other labels use the project's font at its full size, and what does not fit is
    // clipped.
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
