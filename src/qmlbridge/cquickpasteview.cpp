/*
 * Builds the quick-paste window from its QML file in an engine the controller owns. The main side
 * fills the window's context through a signal, and the window then goes to the platform and
 * scene-graph setup. Prepare and ShowQuickPaste both make the window when none exists, so a failed
 * Init is tried again on the next call.
 */
#include "qmlbridge/cquickpasteview.h"

#include "foundation/csingleton.h"
#include "platform/cosabstract.h"
#include "qmlbridge/cqmlhelper.h"
#include "qmlbridge/scenegraphbackend.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>

CQuickPasteView::CQuickPasteView(QObject* parent)
    : QObject(parent)
{
}

CQuickPasteView::~CQuickPasteView()
{
    // The body runs before the m_engine member is destroyed, so the window goes while its engine
    // still exists.
    delete m_wnd;
}

void CQuickPasteView::Init()
{
    auto* context = new QQmlContext(&m_engine, &m_engine);
    emit CSingleton<CQmlHelper>::Instance().SigSetupContextFromMain(context);
    QQmlComponent component(&m_engine);
    component.loadUrl(QUrl("qrc:/qml/quickpaste/QuickPasteView.qml"));
    m_wnd = component.create(context);
    if (!m_wnd) {
        qWarning() << __LINE__ << Q_FUNC_INFO << component.errorString();
        delete context;
        return;
    }
    OSServices()->InitQuickPasteWnd(qobject_cast<QQuickWindow*>(m_wnd), context);
    KeepRipplesInPlace(qobject_cast<QQuickWindow*>(m_wnd));
}

void CQuickPasteView::Prepare()
{
    if (!m_wnd)
        Init();
    if (QQuickWindow* window = Window())
        DrawOnceHidden(window);
}

QQuickWindow* CQuickPasteView::Window() const
{
    return qobject_cast<QQuickWindow*>(m_wnd);
}

void CQuickPasteView::ShowQuickPaste(bool to_pin)
{
    if (!m_wnd)
        Init();
    // Nothing to show when the window could not be made; the next request tries again.
    if (!m_wnd)
        return;
    QMetaObject::invokeMethod(m_wnd, "changeVisible", Qt::AutoConnection, Q_ARG(QVariant, QVariant(to_pin)));
}
