#include "clipboard/cclipboardmanager.h"
#include "foundation/cconstants.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "platform/dummy/cosdummy.h"
#include "qmlbridge/cqmlhelper.h"
#include "qmlbridge/cqmltypes.h"
#include "qmlbridge/cquickpasteview.h"
#include "support/scopedosservices.h"

#include <QPointer>
#include <QQmlContext>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

CQmlHelper& Hub()
{
    return CSingleton<CQmlHelper>::Instance();
}

// Services that remember the quick-paste window handed to them.
class WindowHookRecorder : public COSDummy
{
public:
    void InitQuickPasteWnd(QQuickWindow* wnd, QQmlContext* ctx) override
    {
        windows << wnd;
        contexts << ctx;
    }
    QList<QQuickWindow*> windows;
    QList<QQmlContext*> contexts;
};

// Answers the controller's request for a context as the program's controller
// does (the shared objects of the views), for as long as it lives.
class MainSide : public QObject
{
public:
    MainSide()
    {
        connect(&Hub(), &CQmlHelper::SigSetupContextFromMain, this, [this](QQmlContext* cxt) {
            asked << cxt;
            CClipboardManager& manager = CSingleton<CClipboardManager>::Instance();
            cxt->setContextProperty("m_const", &CSingleton<CConstants>::Instance());
            cxt->setContextProperty("m_cb", &manager);
            cxt->setContextProperty("m_model", &manager.m_model);
            cxt->setContextProperty("m_model_pin", &manager.m_model_pin);
            cxt->setContextProperty("m_utilities", &Hub());
            cxt->setContextProperty("m_ini", &CSingleton<CSettingsHelper>::Instance());
        });
    }
    QList<QQmlContext*> asked;
};

} // namespace

class TestQuickPasteView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs first: the views' types are not registered yet, so the window cannot be made.
    void failedWindowIsTriedAgainOnTheNextRequest();
    void windowMadeOnceThroughTheMainSidesContext();
    void windowGoesBeforeItsEngine();

private:
    WindowHookRecorder m_os;
    std::unique_ptr<ScopedOSServices> m_services;
};

void TestQuickPasteView::initTestCase()
{
    m_services = std::make_unique<ScopedOSServices>(&m_os);
}

void TestQuickPasteView::failedWindowIsTriedAgainOnTheNextRequest()
{
    MainSide main_side;
    CQuickPasteView controller;
    for (int request = 1; request <= 2; ++request) {
        QTest::ignoreMessage(QtWarningMsg, "QQmlComponent: Component is not ready");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(" void CQuickPasteView::Init\\(\\) .*CTypes"));
        controller.ShowQuickPaste();
        QVERIFY(!controller.Window());
        QCOMPARE(main_side.asked.size(), request);
    }
    QVERIFY(m_os.windows.isEmpty());
}

void TestQuickPasteView::windowMadeOnceThroughTheMainSidesContext()
{
    RegisterQmlTypes();
    MainSide main_side;
    CQuickPasteView controller;
    QVERIFY(!controller.Window());
    controller.ShowQuickPaste(true);
    QQuickWindow* window = controller.Window();
    QVERIFY(window);
    QCOMPARE(main_side.asked.size(), 1);
    // The document's own context lies inside the one the main side filled.
    QCOMPARE(qmlContext(window)->parentContext(), main_side.asked.first());
    QCOMPARE(qmlContext(window)->engine(), qmlEngine(window));
    QCOMPARE(m_os.windows, QList<QQuickWindow*>{window});
    QCOMPARE(m_os.contexts, main_side.asked);
    QTRY_VERIFY(window->isVisible());

    // Further requests toggle the same window.
    controller.ShowQuickPaste(false);
    QTRY_VERIFY(!window->isVisible());
    controller.ShowQuickPaste();
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(controller.Window(), window);
    QCOMPARE(main_side.asked.size(), 1);
    m_os.windows.clear();
    m_os.contexts.clear();
}

// At quit no binding of the window may run against an engine that is gone.
void TestQuickPasteView::windowGoesBeforeItsEngine()
{
    MainSide main_side;
    auto* controller = new CQuickPasteView;
    controller->ShowQuickPaste();
    QPointer<QQuickWindow> window = controller->Window();
    QVERIFY(window);
    QPointer<QQmlEngine> engine = qmlEngine(window);
    QVERIFY(engine);
    bool engine_alive_when_window_went = false;
    connect(window, &QObject::destroyed, this, [&] { engine_alive_when_window_went = !engine.isNull(); });
    delete controller;
    QVERIFY(!window);
    QVERIFY(!engine);
    QVERIFY(engine_alive_when_window_went);
}

QTEST_MAIN(TestQuickPasteView)
#include "tst_cquickpasteview.moc"
