#include "InputGate.h"

#include "ExchangeController.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
const char* const kLetThroughProperty = "delvaLetThroughInputGate";
const char* const kLetKeysThroughProperty = "delvaLetKeysThroughInputGate";

bool IsKey(const QEvent& event)
{
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
}
}

CInputGate::CInputGate(CExchangeController& exchanges, QObject* pParent)
    : QObject(pParent)
    , m_exchanges(exchanges)
{
    connect(&exchanges, &CExchangeController::Started, this, &CInputGate::Shut);
    connect(&exchanges, &CExchangeController::Finished, this, &CInputGate::Open);
}

CInputGate::~CInputGate()
{
    if (m_bShut) {
        QCoreApplication::instance()->removeEventFilter(this);
        QGuiApplication::restoreOverrideCursor();
    }
}

void CInputGate::LetThrough(QWidget& widget)
{
    widget.setProperty(kLetThroughProperty, true);
}

void CInputGate::LetKeysThrough(QWidget& widget)
{
    LetThrough(widget);
    widget.setProperty(kLetKeysThroughProperty, true);
}

void CInputGate::Shut()
{
    if (m_bShut)
        return;
    m_bShut = true;
    QCoreApplication::instance()->installEventFilter(this);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

// A click made while the exchange ran may still be on its way from the
// window system: it is fetched and dropped before the gate opens.
void CInputGate::Open()
{
    if (!m_bShut)
        return;
    QGuiApplication::sync();
    // The fetch ran events: one of them may have started the next exchange.
    if (m_exchanges.IsRunning())
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
    m_bShut = false;
}

bool CInputGate::IsUserInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool CInputGate::PassesWhileShut(QObject& receiver, const QEvent& event)
{
    const bool bKey = IsKey(event);
    if (bKey && static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape)
        return true;
    const char* const pszProperty = bKey ? kLetKeysThroughProperty : kLetThroughProperty;
    for (QObject* pObject = &receiver; pObject; pObject = pObject->parent()) {
        if (pObject->property(pszProperty).toBool())
            return true;
        if (pObject->isWidgetType() && static_cast<QWidget*>(pObject)->isWindow())
            break;
    }
    return false;
}

bool CInputGate::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The window system's windows pass their events on to the widgets, where
    // they are judged; shortcuts go to actions, which are no widgets.
    const bool bJudged = pWatched->isWidgetType() || pEvent->type() == QEvent::Shortcut;
    if (bJudged && IsUserInput(*pEvent) && !PassesWhileShut(*pWatched, *pEvent))
        return true;
    return QObject::eventFilter(pWatched, pEvent);
}
